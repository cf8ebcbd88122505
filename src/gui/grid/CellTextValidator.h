// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QValidator>

#include <array>

namespace marks::gui {

// Keeps out of a cell what its file could not hold: characters that
// Windows-1251 has no code for, and CR, LF and Ctrl-Z, which would break the
// file's one-line-per-cell layout. Only what an edit brings in is refused:
// the cell's own text, whatever it holds, survives edits elsewhere in it. A
// refused input is signalled so the editor can say why.
class CellTextValidator : public QValidator {
    Q_OBJECT

  public:
    using QValidator::QValidator;

    // The text the editor starts from; its line breaking characters may stay.
    void setOriginal(const QString& text);

    State validate(QString& input, int& position) const override;

    // The first character of text that a cell cannot hold when `allowed`
    // line breaking characters of each kind (CR, LF, Ctrl-Z) were already
    // there, or a null QChar.
    using Allowance = std::array<int, 3>;
    static QChar firstRefused(const QString& text, Allowance allowed = {});
    static Allowance lineBreaking(const QString& text);

  signals:
    void refused(QChar character) const;

  private:
    // May only fall as the user deletes them.
    mutable Allowance allowed_{};
};

}  // namespace marks::gui
