// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "print/PrintDocument.h"

class QAbstractItemView;
class QAction;
class QMenu;
class QPrintPreviewDialog;
class QPrinter;
class QWidget;

namespace marks::gui {

class ExportCommand;

// A window's way to paper: «Печать…» (Ctrl+P) shows a preview whose print
// button leads to the system's print dialog; «Сохранить как PDF…» asks for
// a file, named after the document. Both are enabled only while there is
// something to print. The document is made afresh from the window each
// time, and its title heads its pages. Where the system has no printer, the
// print button says so and offers the PDF command instead: a file is only
// ever written where the user chose.
class PrintCommands : public QObject {
    Q_OBJECT

  public:
    using Maker = std::function<std::unique_ptr<PrintDocument>()>;
    using Ready = std::function<bool()>;

    PrintCommands(QWidget& window, QString title, Maker make, Ready ready);

    // Puts both commands last in a menu, after a separator.
    void addTo(QMenu& menu);
    // The same for a window whose context menu is its own actions.
    void addToWindow();
    // Keeps the commands' state with what a grid shows and selects.
    void follow(const QAbstractItemView& grid);

    QAction* printAction() const { return print_; }
    QAction* pdfAction() const;

    // Sets a printer up for the document: margins, and the orientation the
    // document prefers on the printer's paper. The paper stays the printer's.
    static void prepare(QPrinter& printer, const PrintDocument& document);
    // Prints the window's document on the printer as it is chosen, with no
    // dialog; the margins and the orientation are set as for the preview.
    // Shows the error box and gives false when the printer cannot be
    // painted on.
    bool printOn(QPrinter& printer) const;
    // Writes the document as a PDF on the system's paper, A4 without a
    // printer; shows the error box and gives false when it fails.
    bool saveTo(const QString& path) const;
    // Whether the system has a printer to print on.
    static bool hasPrinter();

  public slots:
    void print();
    void savePdf();
    void updateActions();

  private:
    std::unique_ptr<PrintDocument> makeDocument() const;
    bool writePdf(const QString& path) const;
    void takePrintButton(QPrintPreviewDialog& preview);
    void printFromPreview(QPrintPreviewDialog& preview);
    static bool paintOn(QPrinter& printer, const PrintDocument& document);

    QWidget& window_;
    QString title_;
    Maker make_;
    QAction* print_;
    ExportCommand* pdf_;
};

}  // namespace marks::gui
