#pragma once

#include <QString>

#include <stdexcept>

// A failure of an export's own steps: a text file that cannot be made, written or deleted, a
// counter or a sum beyond its width. The export's failure handler tells the user.
class ExportError : public std::runtime_error {
public:
    explicit ExportError(const QString &text) : std::runtime_error(text.toStdString()) {}
};
