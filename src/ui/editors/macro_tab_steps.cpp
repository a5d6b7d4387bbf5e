/*
 * Sets up the macro tab's step table and gives it a delegate that opens a different editor for
 * each column. To fill an editor, the delegate reads the step from the current macro of the tab's
 * working list. On commit it passes the chosen value to the tab's SetStepKey, SetStepState or
 * SetStepDelay and ignores the model argument, so edits never go into the table's items directly.
 * SetUpStepList installs the delegate and the edit triggers, so it must run before any cell can be
 * edited.
 */
#include "ui/editors/macro_tab_steps.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "model/key_table.h"
#include "ui/editors/macro_tab.h"

namespace tarnel {
namespace {

// These column indices set the column widths and also decide which kind of editor a cell gets.
enum Column { ColumnKey = 0, ColumnState = 1, ColumnDelay = 2 };

constexpr const char* kListStyle =
    "QTableWidget { background: #16181d; color: #e6e8ec; gridline-color: #2c3039; border: none;"
    " selection-background-color: #2b6fc2; selection-color: #ffffff; }"
    "QHeaderView::section { background: #20232a; color: #aeb4bf; border: none;"
    " border-right: 1px solid #2c3039; border-bottom: 1px solid #2c3039; padding: 3px; }";

// The editor of a cell: opened by a click on a selected row's cell (or a double click).
class StepDelegate : public QStyledItemDelegate {
public:
    StepDelegate(MacroTab& tab, QObject* parent) : QStyledItemDelegate(parent), m_tab(tab) {}

    // Both directions use the combo's item index as the stored value: a keyCode16 for the key
    // column, the state value itself for the state column.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        switch (index.column()) {
        case ColumnKey: {
            auto* box = new QComboBox(parent);
            // Each entry's index equals its keyCode16. Codes 0..110 give 111 items, so code16OfKey
            // and keyIdOfCode16 can convert between the step's key id and the combo index.
            for (int code = 0; code < kChoosableKeys; ++code) box->addItem(m_tab.Code16Name(uint16_t(code)));
            return box;
        }
        case ColumnState: {
            auto* box = new QComboBox(parent);
            box->addItems({StepStateLabel(MacroPress), StepStateLabel(MacroRelease)});
            return box;
        }
        case ColumnDelay: {
            // A delay edit stops the recorder first: its keys would land in the field.
            m_tab.StopRecording();
            auto* edit = new QLineEdit(parent);
            // The field accepts up to nine digits, at most 999,999,999, which always fits a long
            // long. An empty field fails toLongLong in setModelData and leaves the delay
            // unchanged.
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edit));
            return edit;
        }
        // Any other column gets no editor, so no edit opens there.
        default: return nullptr;
        }
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const MacroRecord* r = m_tab.list().current();
        // With no current macro, or a row past the macro's last step, the editor keeps its default
        // contents.
        if (!r || index.row() >= int(r->actions.size())) return;
        const MacroAction& step = r->actions[size_t(index.row())];
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // The key column starts at the keyCode16 of the step's key and the state column at the
            // state value. An index at or past the item count, for example a keyCode16 of 111,
            // shows no selection (-1) instead of a wrong entry.
            const int code = index.column() == ColumnKey ? int(code16OfKey(step.keyId)) : int(step.state);
            box->setCurrentIndex(code < box->count() ? code : -1);
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setText(QString::number(step.delayMs));
            // The whole text is selected, so typing replaces the old delay.
            edit->selectAll();
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // No selection, as left by an out-of-range value in setEditorData, keeps the step
            // unchanged.
            if (box->currentIndex() < 0) return;
            // The key column's index is a keyCode16 and is turned back into a key id. In the state
            // column the index is the state.
            if (index.column() == ColumnKey) m_tab.SetStepKey(index.row(), keyIdOfCode16(uint16_t(box->currentIndex())));
            else m_tab.SetStepState(index.row(), uint16_t(box->currentIndex()));
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            bool number = false;
            const long long d = edit->text().toLongLong(&number);
            // Only text that parses as a number reaches the tab.
            if (number) m_tab.SetStepDelay(index.row(), d);
        }
    }

private:
    MacroTab& m_tab;
};

}  // namespace

QString StepStateLabel(uint16_t state) {
    return state == MacroRelease ? QStringLiteral("  \u2191") : QStringLiteral("\u2193");
}

void SetUpStepList(QTableWidget& list, MacroTab& tab) {
    list.setStyleSheet(QString::fromLatin1(kListStyle));
    list.verticalHeader()->hide();
    list.horizontalHeader()->setStretchLastSection(true);
    list.setColumnWidth(ColumnKey, 110);
    list.setColumnWidth(ColumnState, 62);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    // Selection covers whole rows, one at a time. The delegate's editor opens on a click on an
    // already selected cell, on a double click, or on the platform's edit key.
    list.setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                         QAbstractItemView::EditKeyPressed);
    // The delegate is parented to the list and is deleted with it. It holds a reference to the
    // tab, so the tab has to outlive the list for edits to reach it.
    list.setItemDelegate(new StepDelegate(tab, &list));
}

}  // namespace tarnel
