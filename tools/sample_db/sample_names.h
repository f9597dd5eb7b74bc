#pragma once

#include "tools/sample_db/sample_random.h"

#include <QString>
#include <QVector>

// The words the sample database is written with: branch towns, class and fee kinds, class names
// and students' names. Every Chinese text here is one that code page 950 holds.
namespace samplenames {

// "台北校", "新竹校", ...: one word, no spaces; the same for a branch number whatever the seed.
QString BranchDescription(int branchNumber);

// The suite's own title, which its branch row "AA" keeps scrambled.
QString SuiteTitle();

struct ClassKind {
    QString code;
    QString description;
};
// The class kinds of RVC02.
const QVector<ClassKind> &ClassKinds();

// How a fee kind is collected: once per term in the term's first month, or every month.
enum class Collection { PerTerm, Monthly };

struct FeeKind {
    QString code;
    QString description;
    Collection collection;
    int baseAmount; // whole dollars
};
// The fee kinds of RVC05, the same for every branch.
const QVector<FeeKind> &FeeKinds();
// Looks a fee kind up by its code; the code must be one of FeeKinds().
const FeeKind &FeeKindByCode(const QString &code);

// The name of the index-th main class of a term: grade and a heavenly-stem letter ("三年乙班").
QString MainClassName(int index, int classesPerGrade);
// The name of the index-th talent class of a term ("鋼琴才藝班", "鋼琴才藝2班").
QString TalentClassName(int index);

struct PersonName {
    QString chinese;
    QString english;
};
// A student's name: a surname and one or two given characters, with their romanization
// ("陳志明", "Chih-Ming Chen"); now and then an exchange student whose English name holds a quote.
PersonName StudentName(SampleRandom &random);

// The characters the name tables draw on, to check that each one fits the code page.
QString AllNameCharacters();

} // namespace samplenames
