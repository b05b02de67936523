/*
 * Keeps a fixed table of report kinds and builds a report's form with the creator registered for
 * its kind. Register takes a creator only when its variant index equals the kind's Shape in the
 * table, so Create can visit the stored creator and pass the argument list that fits it. A kind
 * must be registered before Create is called for it, or Create returns null. Registered holds the
 * shared instance.
 */
#include "workstation/reports/framework/ReportFactory.h"

#include <stdexcept>
#include <type_traits>

namespace {

// The position of T in the variant's list; the pointer only carries the types and is not read. In
// Any, ProgressFirst gives 1 and Trips 2, while a type outside the list gives the list's size, 3,
// which matches no creator's index.
template <class T, class... Ts>
constexpr std::size_t IndexIn(std::variant<Ts...> *) {
    constexpr bool same[] = {std::is_same_v<T, Ts>...};
    for (std::size_t i = 0; i < sizeof...(Ts); ++i)
        if (same[i])
            return i;
    return sizeof...(Ts);
}

// The index of a creator type in ReportCreator::Any.
template <class Creator>
constexpr std::size_t ShapeOf = IndexIn<Creator>(static_cast<ReportCreator::Any *>(nullptr));

using Num = TStatusVariant;
using namespace ReportCreator;

// Indexed by kind, so a row's position is its number and inserting one renumbers those after it.
// Kinds 12 and 13 share a class and differ only in Mode.
const TReportKind Kinds[TReportFactory::KindCount] = {
    {"TRunStayReportFrm", Num::Numbered, ShapeOf<Trips>, 0},
    {"TLoadingForm", Num::Running, ShapeOf<Trips>, 0},
    {"TEventsForm", Num::Running, ShapeOf<Trips>, 0},
    {"TUsingSensForm", Num::Running, ShapeOf<Trips>, 0},
    {"TChDschFReportFrm", Num::Numbered, ShapeOf<Trips>, 0},
    {"TObjReportForm", Num::Running, ShapeOf<ProgressFirst>, 0},
    {"TOverVelReportFrm", Num::Numbered, ShapeOf<Trips>, 0},
    {"TAccelReportFrm", Num::Running, ShapeOf<Trips>, 0},
    {"TCPReportForm", Num::Numbered, ShapeOf<Trips>, 0},
    {"TSummReportFrm", Num::Numbered, ShapeOf<Trips>, 0},
    {"TLoadingForm2", Num::Running, ShapeOf<Trips>, 0},
    {"TSmensReportFrm", Num::Numbered, ShapeOf<Trips>, 0},
    {"TSummReportFrmDorv", Num::Numbered, ShapeOf<Trips>, 0},
    {"TSummReportFrmDorv", Num::Numbered, ShapeOf<Trips>, 1},
    {"TFuelReport2Frm", Num::Numbered, ShapeOf<Trips>, 0},
    {"TSummByDayReportFrm", Num::Numbered, ShapeOf<Trips>, 0},
    {"TDriverReportFrm", Num::Numbered, ShapeOf<Trips>, 0},
    {"TRunStayPutReportFrm", Num::Numbered, ShapeOf<Trips>, 0},
    {"TSummYearReportFrm", Num::Numbered, ShapeOf<Trips>, 0},
};

bool InRange(int kind) { return kind >= 0 && kind < TReportFactory::KindCount; }

// Joins the lambdas into one visitor; overload resolution picks the one for the type held.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

} // namespace

const TReportKind &TReportFactory::Kind(int kind) {
    if (!InRange(kind))
        throw std::out_of_range("report kind out of range");
    return Kinds[kind];
}

void TReportFactory::Register(int kind, ReportCreator::Any creator) {
    // Kind throws on a number out of range before creators_ is indexed. An empty variant has index
    // 0, which no row's Shape has, so it is refused too and cannot clear a kind.
    if (Kind(kind).Shape != creator.index())
        throw std::logic_error(std::string("the creator does not take the arguments of ") + Kinds[kind].ClassName);
    creators_[kind] = std::move(creator);
}

bool TReportFactory::Has(int kind) const { return InRange(kind) && creators_[kind].index() != 0; }

TComForm *TReportFactory::Create(int kind, const TReportFactoryValues &v) const {
    if (!Has(kind))
        return nullptr;
    const TReportKind &info = Kinds[kind];
    const TStatusCallback &status = info.Status == Num::Numbered ? v.NumberedStatus : v.RunningStatus;
    QWidget *o = v.Owner;
    // visit needs a case for monostate to compile, although Has has already turned empty kinds
    // away.
    return std::visit(
        Overloaded{
            [](const std::monostate &) -> TComForm * { return nullptr; },
            [&](const ProgressFirst &c) {
                return c(o, v.Progress, v.Database, v.Preview, v.FileName, status, v.ObjectTree);
            },
            [&](const Trips &c) {
                return c(o, v.Database, v.Preview, v.FileName, v.Progress, status, false, v.ObjectTree,
                         v.TrackQuery, v.ReadTransaction, v.MapWindow, v.UserFolder, v.ShiftStarts, v.ShiftEnds,
                         v.UseHeight);
            },
        },
        creators_[kind]);
}

QString TReportFactory::MissingReason(int kind) {
    if (!InRange(kind))
        return tr("there is no report of kind %1.").arg(kind);
    return tr("the report of kind %1 is not part of this program.").arg(kind);
}

TReportFactory &TReportFactory::Registered() {
    // Created on the first call, so it exists whenever a family registers, whatever the order of
    // start-up.
    static TReportFactory factory;
    return factory;
}
