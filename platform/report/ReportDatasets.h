#pragma once

#include "platform/report/ReportTypes.h"

#include <QByteArray>
#include <QString>
#include <functional>

class DbQuery;
class TLocalTable;

// A source of rows for data bands, found by its name. Preparation calls
// First when a band's rows begin and Next after each row; RecNo counts the
// rows from 1.
class TReportDataset {
public:
    explicit TReportDataset(QString name) : name_(std::move(name)) {}
    virtual ~TReportDataset() = default;

    QString Name() const { return name_; }

    void First();
    void Next();
    virtual bool Eof() = 0;
    int RecNo() const { return recNo_; }

    // Fields by name; a dataset without fields answers unset and no bytes.
    virtual bool HasField(const QString &) const { return false; }
    virtual TReportValue FieldValue(const QString &) const { return {}; }
    virtual QByteArray FieldBytes(const QString &) const { return {}; }
    // True when the report's stop counter (its Tag) ends this dataset's rows.
    virtual bool StopsOnReportTag() const { return false; }

    // Run before the dataset moves: a report computes its row here, or sets
    // a query's parameters before the query runs again.
    std::function<void()> OnFirst;
    std::function<void()> OnNext;

protected:
    virtual void DoFirst() = 0;
    virtual void DoNext() = 0;

private:
    QString name_;
    int recNo_ = 0;
};

// Rows the report computes itself: a fixed count (which may change while
// the report prepares), or as many as OnCheckEOF allows when the count is
// negative. Any row count ends once the report's Tag is not 0.
class TUserDataset : public TReportDataset {
public:
    explicit TUserDataset(QString name, int rangeEndCount = -1)
        : TReportDataset(std::move(name)), RangeEndCount(rangeEndCount) {}

    int RangeEndCount;
    std::function<void(bool &eof)> OnCheckEOF;

    bool Eof() override;
    bool StopsOnReportTag() const override { return true; }

protected:
    void DoFirst() override {}
    void DoNext() override {}
};

// The rows of a select statement; First runs the statement again, so a
// detail query follows parameters set in OnFirst.
class TDbQueryDataset : public TReportDataset {
public:
    TDbQueryDataset(QString name, DbQuery *query) : TReportDataset(std::move(name)), query_(query) {}

    bool Eof() override;
    bool HasField(const QString &name) const override;
    TReportValue FieldValue(const QString &name) const override;
    QByteArray FieldBytes(const QString &name) const override;

protected:
    void DoFirst() override;
    void DoNext() override;

private:
    DbQuery *query_;
};

// The rows a local table's cursor walks.
class TLocalTableDataset : public TReportDataset {
public:
    TLocalTableDataset(QString name, TLocalTable *table) : TReportDataset(std::move(name)), table_(table) {}

    bool Eof() override;
    bool HasField(const QString &name) const override;
    TReportValue FieldValue(const QString &name) const override;
    QByteArray FieldBytes(const QString &name) const override;

protected:
    void DoFirst() override;
    void DoNext() override;

private:
    TLocalTable *table_;
};
