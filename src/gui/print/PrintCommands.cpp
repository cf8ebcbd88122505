// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/PrintCommands.h"

#include "ErrorHandling.h"
#include "MessageBoxes.h"
#include "widgets/ExportCommand.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include <optional>

namespace marks::gui {

namespace {

// Puts a window's document on paper or into a PDF file through two actions that share one enabled
// state. Each job takes a fresh document from the maker, has prepare() set the printer's margins
// and orientation, and then lets the document paint itself. Printing leads through a preview whose
// print button is rerouted to printFromPreview(), while the PDF command is an ExportCommand that
// calls back into writePdf() with the path.
constexpr qreal kMarginMillimetres = 15;

}  // namespace

// The window is also the QObject parent, so this object and its actions go when it goes, and the
// reference in window_ holds for as long as they live. The ready function is handed on to the PDF
// command and not kept here.
PrintCommands::PrintCommands(QWidget& window, QString title, Maker make, Ready ready)
    : QObject(&window), window_(window), title_(std::move(title)), make_(std::move(make)) {
    print_ = new QAction(QStringLiteral("Печать…"), this);
    print_->setObjectName(QStringLiteral("Print"));
    print_->setShortcuts(QKeySequence::Print);
    print_->setShortcutContext(Qt::WindowShortcut);
    print_->setShortcutVisibleInContextMenu(true);
    pdf_ = new ExportCommand(
        window_,
        {.command = QStringLiteral("Сохранить как PDF…"),
         .objectName = QStringLiteral("SavePdf"),
         .file = {QStringLiteral("Документ PDF (*.pdf)"), QStringLiteral("pdf")},
         .failure = QStringLiteral("Не удалось сохранить документ в файл «%1».")},
        title_ + QStringLiteral(".pdf"),
        [this](const QString& path) -> std::optional<ExportCommand::Failure> {
            // An empty optional means success, the reverse of writePdf()'s bool, so the result is
            // turned round here.
            if (writePdf(path)) {
                return std::nullopt;
            }
            return ExportCommand::Failure{};
        },
        std::move(ready));
    // Paper and PDF take the same document: when there is one for either.
    print_->setEnabled(pdf_->action()->isEnabled());
    // The signal tells only of changes, which is why the state is copied once by hand first. From
    // here on the print action follows the PDF action and is not to be enabled on its own.
    connect(pdf_->action(), &QAction::enabledChanged, print_, &QAction::setEnabled);
    // The shortcut works wherever the focus is in the window.
    window_.addAction(print_);
    connect(print_, &QAction::triggered, this, &PrintCommands::print);
}

QAction* PrintCommands::pdfAction() const {
    return pdf_->action();
}

void PrintCommands::addTo(QMenu& menu) {
    menu.addSeparator();
    menu.addAction(print_);
    menu.addAction(pdf_->action());
    // The state is refreshed just before the menu opens, so the entries match what the window
    // holds at that moment.
    connect(&menu, &QMenu::aboutToShow, this, &PrintCommands::updateActions);
}

void PrintCommands::addToWindow() {
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    // The constructor has already added the print action for its shortcut. It is taken out and
    // added again to give the order separator, print, PDF.
    window_.removeAction(print_);
    window_.addActions({separator, print_, pdf_->action()});
}

void PrintCommands::follow(const QAbstractItemView& grid) {
    pdf_->follow(grid);
}

void PrintCommands::updateActions() {
    pdf_->updateAction();
}

// The margins go first, because bestOrientation() may measure the paper inside them: A4 is 210 mm
// wide, and two margins of 15 mm leave 180 mm. For the same reason the paper has to be settled
// before this call.
void PrintCommands::prepare(QPrinter& printer, const PrintDocument& document) {
    printer.setPageMargins(
        QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres, kMarginMillimetres),
        QPageLayout::Millimeter);
    printer.setPageOrientation(document.bestOrientation(printer.pageLayout()));
}

// The maker must return a document, since it is used at once. The title is set here so that paper,
// preview and PDF carry the same one.
std::unique_ptr<PrintDocument> PrintCommands::makeDocument() const {
    std::unique_ptr<PrintDocument> document = make_();
    document->setTitle(title_);
    return document;
}

bool PrintCommands::paintOn(QPrinter& printer, const PrintDocument& document) {
    // Two different failures: paint() gives false when painting cannot begin, and the printer's
    // state shows an error met during the job.
    if (document.paint(printer) && printer.printerState() != QPrinter::Error) {
        return true;
    }
    // Printing to a file from the system's dialog has no printer to name.
    const QString target = printer.printerName().isEmpty()
                               ? QDir::toNativeSeparators(printer.outputFileName())
                               : printer.printerName();
    MessageBoxes::error(QStringLiteral("Не удалось напечатать документ на «%1».").arg(target));
    return false;
}

bool PrintCommands::printOn(QPrinter& printer) const {
    // Changes only once paintOn() has returned, so it stays false if the work breaks off before
    // that.
    bool printed = false;
    ErrorHandling::run([&] {
        const std::unique_ptr<PrintDocument> made = makeDocument();
        prepare(printer, *made);
        printed = paintOn(printer, *made);
    });
    return printed;
}

void PrintCommands::print() {
    // The shortcut can arrive without a menu having been opened, so the state may be stale and is
    // refreshed before it is checked.
    updateActions();
    if (!print_->isEnabled()) {
        return;
    }
    ErrorHandling::run([this] {
        // One document serves the whole preview, however often paintRequested comes. The handler
        // below holds it by reference, which is sound because exec() returns only after the
        // preview has closed.
        const std::unique_ptr<PrintDocument> made = makeDocument();
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(title_);
        prepare(printer, *made);
        QPrintPreviewDialog preview(&printer, &window_);
        preview.setWindowTitle(QStringLiteral("Предварительный просмотр"));
        // The preview's own pages always take paint; a printer may not.
        connect(&preview, &QPrintPreviewDialog::paintRequested, this,
                [&made](QPrinter* target) { paintOn(*target, *made); });
        takePrintButton(preview);
        preview.exec();
    });
}

// Without a printer the preview's own button exports a PDF instead, to a
// name the user may leave empty (on Windows it then lands in the program's
// folder) or, on Linux, through a print dialog that proposes the working
// folder: the button is the program's, and says there is no printer.
void PrintCommands::takePrintButton(QPrintPreviewDialog& preview) {
    // The button is found by its caption, looked up in the translation context of Qt's own dialog,
    // so the comparison also holds in a translated interface.
    const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction* action : preview.findChildren<QAction*>()) {
        if (action->text() == print) {
            // The null slot stands for any slot: each connection from this action to the dialog is
            // dropped, or Qt's own handling would run beside the new one.
            disconnect(action, &QAction::triggered, &preview, nullptr);
            connect(action, &QAction::triggered, this,
                    [this, &preview] { ErrorHandling::run([&] { printFromPreview(preview); }); });
        }
    }
}

// The preview closes only when ask() gives true or the print dialog is accepted. After a refusal
// or a cancel it stays open for another try.
void PrintCommands::printFromPreview(QPrintPreviewDialog& preview) {
    // Qt makes the preview's printer a PDF one when there is no printer.
    if (!hasPrinter() || preview.printer()->outputFormat() != QPrinter::NativeFormat) {
        if (MessageBoxes::offer(QStringLiteral("Принтер не найден. Сохранить документ как PDF?"),
                                pdf_->action()->text()) &&
            pdf_->ask(preview)) {
            preview.accept();
        }
        return;
    }
    QPrintDialog dialog(preview.printer(), &preview);
    if (dialog.exec() == QDialog::Accepted) {
        // Printing from the preview widget raises paintRequested once more, now for the printer
        // set up in the dialog, so the handler in print() paints the same document on it.
        preview.findChild<QPrintPreviewWidget*>()->print();
        preview.accept();
    }
}

bool PrintCommands::hasPrinter() {
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void PrintCommands::savePdf() {
    pdf_->ask(window_);
}

// Goes through the PDF command, because writePdf() gives only a bool and shows no message itself.
bool PrintCommands::saveTo(const QString& path) const {
    return pdf_->saveTo(path);
}

bool PrintCommands::writePdf(const QString& path) const {
    const std::unique_ptr<PrintDocument> made = makeDocument();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setCreator(QCoreApplication::applicationName());
    printer.setDocName(title_);
    // The system's paper is its default printer's; A4 where there is none.
    const QPrinterInfo system = QPrinterInfo::defaultPrinter();
    const QPageSize paper = system.isNull() || !system.defaultPageSize().isValid()
                                ? QPageSize(QPageSize::A4)
                                : system.defaultPageSize();
    // The paper comes before prepare(), which chooses the orientation by it.
    printer.setPageSize(paper);
    prepare(printer, *made);
    return made->paint(printer) && printer.printerState() != QPrinter::Error;
}

}  // namespace marks::gui
