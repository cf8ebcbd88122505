// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "files/KnownContents.h"
#include "records/StudentTable.h"
#include "statistics/DistrictSlots.h"
#include "windows/DistrictWindowPresenter.h"

class QPushButton;
class QScrollArea;

namespace marks::gui {

class OuterGeometry;
class GridCommands;
class StringGrid;
class TForm2;

// The main window: the students' table and the program's five commands.
class TForm1 : public QWidget {
    Q_OBJECT

  public:
    explicit TForm1(TForm2& form2, QWidget* parent = nullptr);
    ~TForm1() override;

    StudentTable& studentTable() { return table_; }
    GridCommands& commands() { return *commands_; }

    StringGrid* Sg;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;

  public slots:
    void FormActivate();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();

  protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void StartUp();
    QPushButton* addButton(const char* name, const QString& caption, QRect bounds);

    TForm2& form2_;
    StudentTable table_;
    // The districts' names and averages, kept for the whole run.
    DistrictSlots districtSlots_;
    DistrictWindowPresenter districtPresenter_;
    // What this copy last loaded or saved, to notice another's save since,
    // or a table in the file that it could not read.
    KnownContents seen_;
    OuterGeometry* geometry_;
    GridCommands* commands_;
    QScrollArea* scroller_;
    QWidget* client_;
    // Activation comes back with every return of the focus; start-up is for
    // the first one only.
    bool activatedBefore_ = false;
};

}  // namespace marks::gui
