// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Unit3.h"

#include "Cp1251Codec.h"
#include "ErrorHandling.h"
#include "Fonts.h"
#include "map/MapView.h"
#include "print/MapDocument.h"
#include "print/PrintCommands.h"
#include "widgets/MarkerShape.h"
#include "widgets/PictureBox.h"
#include "windows/MapImageCommands.h"
#include "windows/MapPicture.h"

#include <QCloseEvent>
#include <QFile>
#include <QLabel>

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace marks::gui {

namespace {

enum TownIndex : std::size_t { kNov, kMej, kOsi, kPro, kKis, kKal, kMal };

constexpr int kLabelFontHeight = 16;
constexpr QSize kPictureSize(768, 472);

struct CaptionLayout {
    const char16_t* text;
    QPoint corner;
};

// The caption labels in town table order; each value label starts one pixel
// left of its caption's right edge, so it follows the closing dash.
const std::array<CaptionLayout, TownTable::kSize> kCaptions{{
    {u"Новокузнецк-", {321, 121}},
    {u"Междуреченск-", {475, 146}},
    {u"Осиники-", {353, 171}},
    {u"Прокопьевск-", {259, 96}},
    {u"Киселевск-", {245, 67}},
    {u"Калтан-", {346, 201}},
    {u"Малиновка-", {337, 238}},
}};

// Labels size themselves to their text on one line, as wide as the
// platform's text extent of it.
void fitLabel(QLabel* label) {
    label->resize(Fonts::textWidth(label->font(), label->text()),
                  QFontMetrics(label->font()).height());
}

QString name(std::string_view ascii) {
    return QString::fromLatin1(ascii.data(), static_cast<qsizetype>(ascii.size()));
}

}  // namespace

TForm3::TForm3(QWidget* parent) : ModalWindow(parent) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Form3"));
    setGeometry(QRect(QPoint(114, 117), kPictureSize));

    // Creation order is painting order: the picture at the bottom, then the
    // captions, the values, the markers, and the caption of Осиники on top.
    karta = new PictureBox(this);
    karta->setObjectName(QStringLiteral("karta"));
    karta->setGeometry(QRect(QPoint(0, 0), kPictureSize));

    for (const std::size_t town : {kNov, kMej, kPro, kKis, kKal, kMal}) {
        captions_[town] = addLabel(town, true);
    }
    for (std::size_t town = 0; town < TownTable::kSize; ++town) {
        values_[town] = addLabel(town, false);
    }
    for (std::size_t town = 0; town < TownTable::kSize; ++town) {
        markers_[town] = new MarkerShape(this);
        markers_[town]->setObjectName(name(TownTable::town(town).marker));
    }
    captions_[kOsi] = addLabel(kOsi, true);

    Label1 = captions_[kNov];
    Label2 = captions_[kMej];
    Label3 = captions_[kOsi];
    Label4 = captions_[kPro];
    Label5 = captions_[kKis];
    Label6 = captions_[kKal];
    Label7 = captions_[kMal];
    nov = values_[kNov];
    mej = values_[kMej];
    osi = values_[kOsi];
    pro = values_[kPro];
    kis = values_[kKis];
    kal = values_[kKal];
    mal = values_[kMal];
    KrNov = markers_[kNov];
    KrMej = markers_[kMej];
    KrOsi = markers_[kOsi];
    KrPro = markers_[kPro];
    KrKis = markers_[kKis];
    KrKal = markers_[kKal];
    KrMal = markers_[kMal];

    present();
    new MapImageCommands(*this);
    auto* printing = new PrintCommands(
        *this, QStringLiteral("Карта"),
        [this] { return std::make_unique<MapDocument>(MapDocument::fromWindow(*this)); },
        [] { return true; });
    printing->addToWindow();
}

QLabel* TForm3::addLabel(std::size_t town, bool caption) {
    auto* label = new QLabel(this);
    label->setObjectName(
        name(caption ? TownTable::town(town).captionLabel : TownTable::town(town).valueLabel));
    label->setFont(Fonts::msSansSerif(kLabelFontHeight, true));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setMargin(0);
    label->setIndent(0);
    // Opaque: a box in the window's colour over the map.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, this->palette().color(QPalette::Window));
    if (!caption) {
        palette.setColor(QPalette::WindowText, Qt::black);
    }
    label->setPalette(palette);
    if (caption) {
        label->setText(QString::fromUtf16(kCaptions[town].text));
        label->move(kCaptions[town].corner);
        fitLabel(label);
    }
    return label;
}

void TForm3::showModal() {
    prepareShowing();
    ModalWindow::showModal();
}

void TForm3::prepareShowing() {
    if (!karta->hasPicture()) {
        loadPicture();
    }
    present();
}

void TForm3::loadPicture() {
    QFile file(QStringLiteral(":/map.jpg"));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("the map picture is missing from the program");
    }
    karta->setPicture(MapPicture::decode(file.readAll()));
}

void TForm3::present() {
    for (std::size_t town = 0; town < TownTable::kSize; ++town) {
        const TownView& view = state_.town(town);
        QLabel* value = values_[town];
        const QRect caption = captions_[town]->geometry();
        value->setText(Cp1251Codec::decode(view.valueText));
        value->move(caption.right(), caption.top());
        fitLabel(value);
        markers_[town]->present(view.marker, view.colour);
    }
    fitToControls();
}

void TForm3::fitToControls() {
    // The client area reaches to the right and bottom edges of the visible
    // controls; nothing moves, so parts above or left of the picture are cut.
    int right = 0;
    int bottom = 0;
    for (const QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->isHidden()) {
            continue;
        }
        const QRect bounds = control->geometry();
        right = std::max(right, bounds.x() + bounds.width());
        bottom = std::max(bottom, bounds.y() + bounds.height());
    }
    resize(right, bottom);
}

void TForm3::FormClose() {
    ErrorHandling::run([this] {
        ResetMarkers(state_);
        present();
    });
}

void TForm3::closeEvent(QCloseEvent* event) {
    FormClose();
    ModalWindow::closeEvent(event);
}

}  // namespace marks::gui
