#pragma once

#include <QValidator>

namespace marks::gui {

// Keeps out of a cell what its file could not hold: characters that
// Windows-1251 has no code for, and CR, LF and Ctrl-Z, which would break the
// file's one-line-per-cell layout. A refused input is signalled so the
// editor can say why.
class CellTextValidator : public QValidator {
    Q_OBJECT

  public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override;

    // The first character of text that a cell cannot hold, or a null QChar.
    static QChar firstRefused(const QString& text);

  signals:
    void refused(QChar character) const;
};

}  // namespace marks::gui
