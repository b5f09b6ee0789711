#pragma once

#include "../support/MainWindowWithFixture.h"
#include "app/RecordTableModel.h"
#include "editor/EditForm.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

namespace editor_test {

// The main window with the distribution fixture open (five records, free fields Habitat and
// Altitude), whose record editor a test opens from the edit button.
class EditorWindowTest : public testing_support::MainWindowWithFixtureTest {
protected:
    // Makes a grid cell current by a click on it, the grid scrolled to show it first.
    void SelectCell(int row, int column) {
        const QModelIndex cell = form_->model->index(row, column);
        form_->TDBGrid1->scrollTo(cell);
        QTest::mouseClick(form_->TDBGrid1->viewport(), Qt::LeftButton, Qt::NoModifier,
                          form_->TDBGrid1->visualRect(cell).center());
        ASSERT_EQ(form_->TDBGrid1->currentIndex(), cell);
    }

    // Chooses input system `index` in the editor's list from the keyboard: the list takes the
    // focus and the arrow keys move along it, each step choosing the system it reaches.
    static void ChooseSystem(editor::EditForm& window, int index) {
        QComboBox* list = window.cmbSystem;
        list->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        for (int step = 0; step < list->count() && list->currentIndex() != index; ++step) {
            QTest::keyClick(list, list->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
        }
        ASSERT_EQ(list->currentIndex(), index);
    }

    // Pastes `text` into `box` as the user does: the text on the clipboard, then Ctrl+V in the
    // box. A box without the focus takes it as from the Tab key, which selects a line's text.
    static void Paste(QWidget* box, const QString& text) {
        box->setFocus(Qt::TabFocusReason);
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }

    // Opens the editor by a click on the edit button and runs `steps` in it once it is shown and
    // active; closes it by its close box if the steps left it open.
    void WithEditor(const std::function<void(editor::EditForm&)>& steps) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<editor::EditForm*>(QApplication::activeModalWidget());
            if (window == nullptr) {
                ADD_FAILURE() << "the record editor did not open";
                return;
            }
            window->activateWindow();
            // Activation may take a while on a busy machine; the wait ends once it is done.
            EXPECT_TRUE(QTest::qWaitForWindowActive(window, 60000));
            QCoreApplication::processEvents(); // the opening focus
            steps(*window);
            ran = true;
            if (window->isVisible()) {
                window->close();
            }
        });
        QTest::mouseClick(form_->cmd[3], Qt::LeftButton);
        EXPECT_TRUE(ran);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
};

} // namespace editor_test
