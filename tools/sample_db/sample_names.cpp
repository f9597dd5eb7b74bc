/*
 * Turns indices and random draws into the Chinese and romanized words of the sample. Branch and
 * class names follow from their numbers alone, while a student's name takes its draws from the
 * caller's generator. Where an index runs past the towns, class letters or talents, the list
 * starts over and a round number is added to keep the names apart. AllNameCharacters walks the
 * same lists, so a list added here has to be added there too.
 */
#include "tools/sample_db/sample_names.h"

using namespace Qt::Literals::StringLiterals;

namespace samplenames {
namespace {

struct Syllable {
    const char16_t *chinese;
    const char *roman;
};

// Order matters: StudentName picks with skewed(), so the earlier a surname stands, the more often
// it appears. Adding or moving an entry also changes the names that a given seed yields.
const Syllable kSurnames[] = {
    {u"陳", "Chen"},   {u"林", "Lin"},   {u"黃", "Huang"}, {u"張", "Chang"},  {u"李", "Lee"},
    {u"王", "Wang"},   {u"吳", "Wu"},    {u"劉", "Liu"},   {u"蔡", "Tsai"},   {u"楊", "Yang"},
    {u"許", "Hsu"},    {u"鄭", "Cheng"}, {u"謝", "Hsieh"}, {u"郭", "Kuo"},    {u"洪", "Hung"},
    {u"曾", "Tseng"},  {u"邱", "Chiu"},  {u"廖", "Liao"},  {u"賴", "Lai"},    {u"周", "Chou"},
    {u"徐", "Hsu"},    {u"蘇", "Su"},    {u"葉", "Yeh"},   {u"莊", "Chuang"}, {u"呂", "Lu"},
    {u"江", "Chiang"}, {u"何", "Ho"},    {u"蕭", "Hsiao"}, {u"羅", "Lo"},     {u"高", "Kao"},
    {u"潘", "Pan"},    {u"簡", "Chien"}, {u"朱", "Chu"},   {u"鍾", "Chung"},  {u"游", "Yu"},
    {u"彭", "Peng"},   {u"詹", "Chan"},  {u"胡", "Hu"},    {u"施", "Shih"},   {u"沈", "Shen"},
};

const Syllable kGivenNames[] = {
    {u"志", "Chih"},  {u"明", "Ming"}, {u"俊", "Chun"},  {u"傑", "Chieh"}, {u"建", "Chien"},
    {u"宏", "Hung"},  {u"家", "Chia"}, {u"豪", "Hao"},   {u"冠", "Kuan"},  {u"宇", "Yu"},
    {u"承", "Cheng"}, {u"恩", "En"},   {u"宥", "Yu"},    {u"廷", "Ting"},  {u"品", "Pin"},
    {u"妤", "Yu"},    {u"詠", "Yung"}, {u"晴", "Ching"}, {u"雅", "Ya"},    {u"婷", "Ting"},
    {u"怡", "Yi"},    {u"君", "Chun"}, {u"佳", "Chia"},  {u"蓉", "Jung"},  {u"欣", "Hsin"},
    {u"思", "Ssu"},   {u"子", "Tzu"},  {u"涵", "Han"},   {u"柏", "Po"},    {u"翰", "Han"},
    {u"軒", "Hsuan"}, {u"彥", "Yen"},  {u"語", "Yu"},    {u"彤", "Tung"},  {u"心", "Hsin"},
    {u"瑜", "Yu"},    {u"芷", "Chih"}, {u"若", "Jo"},    {u"睿", "Jui"},   {u"哲", "Che"},
    {u"偉", "Wei"},   {u"文", "Wen"},  {u"淑", "Shu"},   {u"美", "Mei"},   {u"玲", "Ling"},
    {u"惠", "Hui"},   {u"華", "Hua"},  {u"安", "An"},    {u"庭", "Ting"},  {u"維", "Wei"},
};

struct Exchange {
    const char16_t *chinese;
    const char *english;
};
// Exchange students: their English names hold quotes and their Chinese names are transliterations.
const Exchange kExchangeStudents[] = {
    {u"歐文", "Owen O'Brien"},
    {u"黛安", "Diane D'Souza"},
    {u"馬可", "Marco D'Angelo"},
};

const char16_t *const kTowns[] = {u"台北", u"新竹", u"台中", u"台南", u"高雄", u"桃園",
                                  u"板橋", u"基隆", u"嘉義", u"宜蘭", u"花蓮", u"屏東"};
const char16_t *const kGrades[] = {u"一", u"二", u"三", u"四", u"五", u"六"};
const char16_t *const kStems[] = {u"甲", u"乙", u"丙", u"丁", u"戊",
                                  u"己", u"庚", u"辛", u"壬", u"癸"};
const char16_t *const kTalents[] = {u"鋼琴", u"美術", u"書法", u"圍棋", u"舞蹈", u"珠算"};

// Takes the array by reference, so the length comes from its type at compile time; a plain pointer
// would not compile.
template <typename T, std::size_t N> constexpr int count(const T (&)[N]) {
    return int(N);
}

QString text(const char16_t *chars) {
    return QString::fromUtf16(chars);
}

// The index-th entry again on every wrap of a list, numbered from the second round on.
QString numbered(const QString &word, int round) {
    return round == 0 ? word : word + QString::number(round + 1);
}

} // namespace

// Branch numbers start at 1; 0 would index before the list. Branch 13 has index 12, which wraps to
// the first of the 12 towns in round 1 and gives "台北2校".
QString BranchDescription(int branchNumber) {
    const int index = branchNumber - 1;
    return numbered(text(kTowns[index % count(kTowns)]), index / count(kTowns)) + u"校"_s;
}

QString SuiteTitle() {
    return u"私立育英實驗國民小學"_s;
}

const QVector<ClassKind> &ClassKinds() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QVector<ClassKind> kinds = {
        {u"1"_s, u"普通班"_s}, {u"2"_s, u"資優班"_s}, {u"3"_s, u"才藝班"_s},
        {u"4"_s, u"安親班"_s}, {u"5"_s, u"暑期班"_s},
    };
    return kinds;
}

const QVector<FeeKind> &FeeKinds() {
    static const QVector<FeeKind> kinds = {
        {u"01"_s, u"學費"_s, Collection::PerTerm, 18000},
        {u"02"_s, u"書籍費"_s, Collection::PerTerm, 1200},
        {u"03"_s, u"雜費"_s, Collection::PerTerm, 850},
        {u"04"_s, u"餐費"_s, Collection::Monthly, 1650},
        {u"05"_s, u"交通費"_s, Collection::Monthly, 1200},
        {u"06"_s, u"課輔費"_s, Collection::Monthly, 3200},
        {u"07"_s, u"才藝費"_s, Collection::Monthly, 1800},
        {u"08"_s, u"制服費"_s, Collection::PerTerm, 950},
    };
    return kinds;
}

// The result refers to an entry of the static list and may be kept. An unknown code gets no error
// value: it runs into Q_UNREACHABLE, where behaviour is undefined.
const FeeKind &FeeKindByCode(const QString &code) {
    for (const FeeKind &kind : FeeKinds()) {
        if (kind.code == code)
            return kind;
    }
    Q_UNREACHABLE();
}

// With 3 classes per grade, index 7 has grade 7 / 3 = 2 and letter 7 % 3 = 1, which gives "三年乙班".
// The eleventh letter of a grade becomes "甲2". Grades wrap without a round number, so names repeat
// from index 6 * classesPerGrade on. classesPerGrade must be above 0.
QString MainClassName(int index, int classesPerGrade) {
    const int grade = (index / classesPerGrade) % count(kGrades);
    const int letter = index % classesPerGrade;
    return text(kGrades[grade]) + u"年"_s +
           numbered(text(kStems[letter % count(kStems)]), letter / count(kStems)) + u"班"_s;
}

// The empty word passed to numbered() leaves just the round: nothing for the indices 0 to 5, and
// "2" for index 6, which gives "鋼琴才藝2班".
QString TalentClassName(int index) {
    return text(kTalents[index % count(kTalents)]) + u"才藝"_s +
           numbered(QString(), index / count(kTalents)) + u"班"_s;
}

// Each draw advances the caller's generator, so adding, dropping or reordering one changes
// whatever is drawn from it afterwards, not just this name.
PersonName StudentName(SampleRandom &random) {
    if (random.percent(1)) {
        const Exchange &student = kExchangeStudents[random.below(count(kExchangeStudents))];
        return {text(student.chinese), QString::fromLatin1(student.english)};
    }
    // Of the 40 surnames the first comes up in about 11 of 100 draws, the last in about 1 of 1600.
    const Syllable &surname = kSurnames[random.skewed(count(kSurnames))];
    const Syllable &first = kGivenNames[random.below(count(kGivenNames))];
    PersonName name{text(surname.chinese) + text(first.chinese), QString::fromLatin1(first.roman)};
    // About 92 of 100 names get a second given character, which may equal the first. The romanized
    // surname is added after this step because it stands last, as in "Chih-Ming Chen".
    if (!random.percent(8)) {
        const Syllable &second = kGivenNames[random.below(count(kGivenNames))];
        name.chinese += text(second.chinese);
        name.english += u'-' + QString::fromLatin1(second.roman);
    }
    name.english += u' ' + QString::fromLatin1(surname.roman);
    return name;
}

QString AllNameCharacters() {
    QString all;
    for (const Syllable &s : kSurnames)
        all += text(s.chinese);
    for (const Syllable &s : kGivenNames)
        all += text(s.chinese);
    for (const Exchange &e : kExchangeStudents)
        all += text(e.chinese);
    for (const char16_t *word : kTowns)
        all += text(word);
    for (const char16_t *word : kGrades)
        all += text(word);
    for (const char16_t *word : kStems)
        all += text(word);
    for (const char16_t *word : kTalents)
        all += text(word);
    for (const ClassKind &kind : ClassKinds())
        all += kind.description;
    for (const FeeKind &kind : FeeKinds())
        all += kind.description;
    // These characters stand as literals in the name functions and not in a list, so they are
    // added by hand.
    return all + u"校年班才藝"_s;
}

} // namespace samplenames
