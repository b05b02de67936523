#pragma once

#include "platform/report/ReportDatasets.h"

#include <QHash>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

// The result rows of a report as a dataset of the engine: its fields are
// named columns, each read from the row in print by its getter. The rows
// may be refilled while the report prepares; the dataset follows them.
template <class Row>
class TReportRowsDataset : public TReportDataset {
public:
    using TGetter = std::function<TReportValue(const Row &row)>;
    using TColumns = QHash<QString, TGetter>;

    TReportRowsDataset(QString name, const std::vector<Row> &rows, TColumns columns)
        : TReportDataset(std::move(name)), rows_(rows), columns_(std::move(columns)) {}

    bool Eof() override { return RecNo() > int(rows_.size()); }
    bool HasField(const QString &name) const override { return columns_.contains(name); }
    // Unset before the first row and past the last.
    TReportValue FieldValue(const QString &name) const override {
        const Row *row = Current();
        const auto column = columns_.constFind(name);
        return row && column != columns_.constEnd() ? (*column)(*row) : TReportValue();
    }
    // The row in print; none before the first and past the last.
    const Row *Current() const {
        const int row = RecNo() - 1;
        return row >= 0 && row < int(rows_.size()) ? &rows_[std::size_t(row)] : nullptr;
    }

protected:
    void DoFirst() override {}
    void DoNext() override {}

private:
    const std::vector<Row> &rows_;
    TColumns columns_;
};
