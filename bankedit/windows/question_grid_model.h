// The category window's grid over a QuestionList: row 0 carries the
// headings (bold, on their own background, centred), each row below one
// question. A cell is read when the view asks for it, so that the grid costs
// the rows on screen.
#pragma once

#include <QAbstractTableModel>

#include "bankedit/logic/question_list.h"

namespace bankedit {

class QuestionGridModel final : public QAbstractTableModel {
public:
    static constexpr int kColumnCount = 5;

    explicit QuestionGridModel(store::RecordStore& store, QObject* parent = nullptr);

    // The questions of `bank` for `categoryIndex`, as QuestionList::open().
    void show(std::string_view bank, int categoryIndex);
    // The headings only.
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // Reading a row fills the list's pages; the view sees no change.
    mutable QuestionList m_list;
};

}  // namespace bankedit
