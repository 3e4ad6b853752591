// The flag of a question in the answer grid: a triangle in the top right
// corner of its cell, drawn over the cell's colour and text.
#pragma once

#include <QStyledItemDelegate>
#include <functional>

namespace client {

class FlagMarkDelegate final : public QStyledItemDelegate {
public:
    // `flagged(cell)` says whether the question in `cell` is flagged.
    explicit FlagMarkDelegate(std::function<bool(const QModelIndex&)> flagged,
                              QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    std::function<bool(const QModelIndex&)> m_flagged;
};

}  // namespace client
