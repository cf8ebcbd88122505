// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPageLayout>
#include <QString>

#include <utility>

class QPagedPaintDevice;

namespace marks::gui {

// Something a window puts on paper. The caller sets the page size and the
// margins; a document may prefer an orientation for a page size, and then
// paints every page of itself on the device.
class PrintDocument {
  public:
    virtual ~PrintDocument() = default;

    // The document's name, which heads every page.
    const QString& title() const { return title_; }
    void setTitle(QString title) { title_ = std::move(title); }

    // The orientation that suits the document on the layout's paper; by
    // default whatever the layout already has.
    virtual QPageLayout::Orientation bestOrientation(const QPageLayout& layout) const {
        return layout.orientation();
    }
    // Paints every page, starting on the device's current one; false when
    // the device cannot be painted on (a file that cannot be written).
    virtual bool paint(QPagedPaintDevice& device) const = 0;

  protected:
    PrintDocument() = default;
    PrintDocument(const PrintDocument&) = default;
    PrintDocument& operator=(const PrintDocument&) = default;

  private:
    QString title_;
};

}  // namespace marks::gui
