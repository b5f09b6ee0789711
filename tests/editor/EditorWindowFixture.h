#pragma once

#include "../support/MainWindowWithFixture.h"
#include "app/RecordTableModel.h"
#include "editor/EditForm.h"

#include <QApplication>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

namespace editor_test {

// The main window with the distribution fixture open (five records, free fields Habitat and
// Altitude), whose record editor a test opens from the edit button.
class EditorWindowTest : public testing_support::MainWindowWithFixtureTest {
protected:
    // Makes a grid cell current, as a click on it does.
    void SelectCell(int row, int column) {
        form_->TDBGrid1->setCurrentIndex(form_->model->index(row, column));
    }

    // Opens the editor by the edit button and runs `steps` in it once it is shown and active;
    // closes it by its close box if the steps left it open.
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
        form_->cmd_Click(3);
        EXPECT_TRUE(ran);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
};

} // namespace editor_test
