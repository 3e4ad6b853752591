// The cells of the answer grid 高级表格1, computed from the session instead
// of held one object per question: cell k (row by row) shows question k + 1's
// number up to the session's count, and only the cells a session marked
// (emphasis, colour, answer mark) keep anything of their own. A session of
// 100,000 questions costs what its visited cells cost.
#pragma once

#include <QAbstractTableModel>
#include <QBrush>
#include <QString>
#include <cstdint>
#include <optional>
#include <unordered_map>

namespace client {

class AnswerGridModel final : public QAbstractTableModel {
public:
    AnswerGridModel(int columns, QObject* parent = nullptr);

    // A grid for `count` questions, nothing marked; 0 gives no rows.
    void setQuestionCount(std::int64_t count);

    // Bold: the cell was visited.
    void emphasise(int row, int column);
    // The cell's background and text colour, and the text it shows instead
    // of its number (nullopt keeps the text).
    void paint(int row, int column, const QBrush& background, const QBrush& foreground,
               const std::optional<QString>& text);
    // The text the cell shows; empty where no question is.
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // A cell past the last question that was never marked holds nothing (an
    // invalid value for every role); one that was, an empty text.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Marks {
        bool bold = false;
        std::optional<QBrush> background;
        std::optional<QBrush> foreground;
        std::optional<QString> text;
    };
    std::int64_t cellIndex(int row, int column) const;
    Marks* marksAt(int row, int column);
    void changed(int row, int column);

    int m_columns;
    std::int64_t m_count = 0;
    int m_rows = 0;
    std::unordered_map<std::int64_t, Marks> m_marks;
};

}  // namespace client
