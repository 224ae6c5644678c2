#include "toolkit/qt/QtPrint.h"

#include <QApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <memory>

#include "toolkit/windows/Dialogs.h"
#include "toolkit/canvas/Printers.h"
#include "toolkit/qt/QtBinding.h"

namespace lw {

namespace {

// The one printer of the screen: what its dialogs chose stays for the
// documents that follow.
QPrinter& ScreenPrinter() {
    static auto* p = new QPrinter(QPrinter::HighResolution);
    return *p;
}

// Whether the screen's printer is a real destination: a printer of the
// system, or a file the user named in the print dialog.
bool HasDestination(const QPrinter& q) {
    return q.outputFormat() == QPrinter::NativeFormat || !q.outputFileName().isEmpty();
}

// The model's page from the chosen printer's layout.
void TakeLayout(TPrinter& p, const QPrinter& q) {
    const QPageLayout layout = q.pageLayout();
    const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
    if (mm.width() > 0 && mm.height() > 0) {
        p.PaperWidthMm = mm.width();
        p.PaperHeightMm = mm.height();
    }
    p.Orientation = layout.orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
    p.PrinterName =
        q.outputFormat() == QPrinter::NativeFormat ? q.printerName().toStdString() : q.outputFileName().toStdString();
}

void GiveLayout(const TPrinter& p, QPrinter& q) {
    q.setPageOrientation(p.Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

std::optional<TBoxAnswer> AnswerPrintDialog(const TBoxRequest& r) {
    // The program closes: the dialog is not shown.
    if (screen::ScreenClosing()) return TBoxAnswer::Cancel();
    const screen::TModalUnderWay underWay;
    QPrinter& q = ScreenPrinter();
    GiveLayout(Printer(), q);
    auto* model = dynamic_cast<TPrintDialog*>(r.Dialog);
    if (model) q.setCopyCount(model->Copies < 1 ? 1 : model->Copies);
    QPrintDialog dlg(&q, screen::ActiveParent());
    dlg.setWindowTitle(QString::fromStdString(r.Caption));
    if (dlg.exec() != QDialog::Accepted) return TBoxAnswer::Cancel();
    TakeLayout(Printer(), q);
    if (model) {
        model->Copies = q.copyCount();
        model->FromPage = q.fromPage();
        model->ToPage = q.toPage();
    }
    return TBoxAnswer::Button(mrOk);
}

std::optional<TBoxAnswer> AnswerSetupDialog(const TBoxRequest& r) {
    // The program closes: the dialog is not shown.
    if (screen::ScreenClosing()) return TBoxAnswer::Cancel();
    const screen::TModalUnderWay underWay;
    QPrinter& q = ScreenPrinter();
    GiveLayout(Printer(), q);
    QPageSetupDialog dlg(&q, screen::ActiveParent());
    dlg.setWindowTitle(QString::fromStdString(r.Caption));
    if (dlg.exec() != QDialog::Accepted) return TBoxAnswer::Cancel();
    TakeLayout(Printer(), q);
    return TBoxAnswer::Button(mrOk);
}

// A document on the screen's printer: every page picture drawn over the
// printer's whole page.
class tQtPrintOutput final : public tPrintOutput {
public:
    bool Begin(const TPrinter& p) override {
        QPrinter& q = ScreenPrinter();
        GiveLayout(p, q);
        q.setDocName(QString::fromStdString(p.Title));
        q.setCopyCount(p.Copies < 1 ? 1 : p.Copies);
        q.setFullPage(true);  // the page picture holds the margins itself
        IntoFile = q.outputFormat() != QPrinter::NativeFormat;
        Target = IntoFile ? q.outputFileName().toStdString() : q.printerName().toStdString();
        if (!painter_.begin(&q)) {
            Error = "The printer " + Target + " cannot print";
            return false;
        }
        return true;
    }
    bool Page(const TBitmap& picture) override {
        QPrinter& q = ScreenPrinter();
        if (pages_++ > 0 && !q.newPage()) {
            Error = "The printer " + Target + " refused a new page";
            return false;
        }
        const QImage image = screen::OpaqueImage(picture);
        const QRect page = q.pageLayout().fullRectPixels(q.resolution());
        painter_.drawImage(QRect(0, 0, page.width(), page.height()), image);
        return true;
    }
    bool End() override {
        if (!painter_.end()) {
            Error = "The printer " + Target + " did not take the document";
            return false;
        }
        return true;
    }
    void Cancel() override {
        if (painter_.isActive()) {
            ScreenPrinter().abort();
            painter_.end();
        }
    }

private:
    QPainter painter_;
    int pages_ = 0;
};

}  // namespace

void StartScreenPrinting() {
    SetScreenAnswerer(TBoxKind::PrintDialog, AnswerPrintDialog);
    SetScreenAnswerer(TBoxKind::PrinterSetupDialog, AnswerSetupDialog);
    SetScreenPrintOutput([](const TPrinter&) -> std::unique_ptr<tPrintOutput> {
        if (!HasDestination(ScreenPrinter())) return nullptr;  // no printer: the default PDF file
        return std::make_unique<tQtPrintOutput>();
    });
}

void StopScreenPrinting() {
    SetScreenAnswerer(TBoxKind::PrintDialog, {});
    SetScreenAnswerer(TBoxKind::PrinterSetupDialog, {});
    SetScreenPrintOutput({});
}

}  // namespace lw
