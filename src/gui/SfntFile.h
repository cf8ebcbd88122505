// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <cstdint>
#include <map>

namespace marks::gui {

// A TrueType font file taken apart into its tables, to be changed and put
// back together.
class SfntFile {
  public:
    // Throws FontDataError when the bytes hold no sound table directory.
    static SfntFile parse(const QByteArray& bytes);

    bool hasTable(const QByteArray& tag) const { return tables_.contains(tag); }
    // Throws FontDataError when the table is missing.
    const QByteArray& table(const QByteArray& tag) const;
    void setTable(const QByteArray& tag, QByteArray data);
    void removeTable(const QByteArray& tag);

    // The file with its tables in tag order, each checksummed.
    QByteArray bytes() const;

  private:
    explicit SfntFile(std::uint32_t version) : version_(version) {}

    std::uint32_t version_;
    std::map<QByteArray, QByteArray> tables_;
};

}  // namespace marks::gui
