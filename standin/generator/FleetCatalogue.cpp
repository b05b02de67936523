/*
 * Builds a demo fleet: dispatchers, reactions, objects with their sensors, commands and
 * maintenance, and the drivers assigned to them. An object starts from a table of traits for its
 * behaviour, and random draws then fill in plates, names and numbers. Objects and drivers draw
 * from streams forked by their index, so one entry's draws don't disturb another's, while within
 * an entry the order of draws decides the values. Both lists must exist before the assignment,
 * which writes into the objects the driver ids and names that event rows and waybills read.
 */
#include "standin/generator/FleetCatalogue.h"

#include "standin/generator/DriverPhoto.h"

#include <QStringList>

namespace {

// Colours are stored with red in the low byte.
constexpr quint32 White = 0x00FFFFFF, Black = 0, Green = 0x00008000, Grey = 0x00C0C0C0, Yellow = 0x0000FFFF,
                  Red = 0x000000FF, Blue = 0x00FF0000, Orange = 0x0000A5FF;

// What objects of one behaviour have in common. The entries below fill it by position, so a field
// added or moved here has to be added or moved in each of them, or numbers land in the wrong
// fields.
struct VehicleTraits {
    int ObjectType;
    QStringList Models;   // make and model separated by two blanks
    QString Category, Body;
    int FuelVol, Voltage;
    float Rash, Rash2;    // litres per 100 km out of and in summer
    // One threshold for both directions, copied to the object's plus and minus values.
    int DeltaFuel;
    float WorkKoeff;
    int MinStay, ReportIntervalS;
};

// Without a default label a compiler can warn when a new behaviour has no entry. Falling out of
// the switch returns empty traits, whose model list has nothing to pick from.
VehicleTraits TraitsOf(Behaviour kind) {
    switch (kind) {
    case Behaviour::DeliveryTruck:
        return {1, {"МАЗ  5340", "КАМАЗ  65117", "ГАЗ  3309", "ISUZU  NQR90"}, "C", "Бортовой", 400, 24, 31, 28, 20,
                2.6f, 180, 20};
    case Behaviour::Van:
        return {18, {"ГАЗ  ГАЗель Next", "Ford  Transit", "Fiat  Ducato"}, "B", "Фургон", 80, 12, 13, 12, 12, 1.2f,
                120, 15};
    case Behaviour::Car:
        return {0, {"Skoda  Octavia", "Toyota  Camry", "Lada  Vesta"}, "B", "Седан", 55, 12, 9.5f, 8.5f, 10, 0.8f,
                120, 10};
    case Behaviour::Bus:
        return {11, {"ПАЗ  3205", "ЛиАЗ  5292"}, "D", "Автобус", 250, 24, 36, 33, 20, 3.2f, 240, 15};
    case Behaviour::Tanker:
        return {19, {"КАМАЗ  4308 АТЗ"}, "C", "Цистерна", 350, 24, 33, 30, 20, 2.8f, 180, 20};
    case Behaviour::Refrigerated:
        return {17, {"Hyundai  HD78 реф."}, "C", "Рефрижератор", 150, 24, 19, 17, 15, 1.8f, 180, 20};
    case Behaviour::Stationary:
        return {4, {"ДЭС  АД-100"}, "", "Контейнер", 400, 24, 0, 0, 20, 9.0f, 300, 30};
    case Behaviour::Silent:
        return {27, {"Беларус  82.1"}, "E", "Трактор", 130, 12, 0, 0, 15, 4.0f, 180, 30};
    }
    return {};
}

// Russian plates use just these twelve Cyrillic letters, the ones that look like Latin capitals.
const QString PlateLetters = "АВЕКМНОРСТУХ";

QString Plate(FleetRandom &r) {
    const auto letter = [&] { return PlateLetters[r.Int(0, int(PlateLetters.size()) - 1)]; };
    // The number is padded to three digits: 7 with the letters А, В, Е and region 77 gives "А007ВЕ
    // 77".
    return QString("%1%2%3%4 %5").arg(letter()).arg(r.Int(1, 999), 3, 10, QChar('0')).arg(letter()).arg(letter())
        .arg(r.Pick(std::vector<int>{77, 97, 177, 50, 150, 750}));
}

QString Vin(FleetRandom &r) {
    // I, O and Q are left out, as in real VINs, where they could be taken for 1 and 0. The leading
    // X and 16 draws make up the 17 characters; no check digit is worked out.
    const QString alphabet = "ABCDEFGHJKLMNPRSTUVWXYZ0123456789";
    QString vin = "X";
    while (vin.size() < 17)
        vin += alphabet[r.Int(0, int(alphabet.size()) - 1)];
    return vin;
}

QString Phone(FleetRandom &r) {
    // The last part is padded to seven digits, 345 becoming 0000345, so the length is the same for
    // each draw.
    return QString("+79%1%2").arg(r.Int(10, 99)).arg(r.Int(0, 9999999), 7, 10, QChar('0'));
}

// For a switch, type 2, `r0` is the reaction to on and `r1` the reaction to off. The temperature
// and supply sensors set `r1` alone, and sensors without reactions leave both at 0.
Sensor MakeSensor(int id, int type, const QString &name, const QString &format, int mappedIn, int r0 = 0,
                  int r1 = 0) {
    Sensor s;
    s.Id = id;
    s.SType = type;
    s.Name = name;
    s.UFormat = format;
    s.MappedIn = mappedIn;
    s.Reaction0 = r0;
    s.Reaction1 = r1;
    return s;
}

} // namespace

// From four objects up, the last two are the stationary and the silent one, so even a small fleet
// has both. With fewer, the pattern alone decides: a truck, a van and a car.
Behaviour DemoBehaviour(int index, int count) {
    if (count >= 4 && index == count - 2)
        return Behaviour::Stationary;
    if (count >= 4 && index == count - 1)
        return Behaviour::Silent;
    static const Behaviour pattern[] = {
        Behaviour::DeliveryTruck, Behaviour::Van, Behaviour::Car, Behaviour::DeliveryTruck, Behaviour::Bus,
        Behaviour::Van, Behaviour::Tanker, Behaviour::Refrigerated, Behaviour::DeliveryTruck, Behaviour::Car,
        Behaviour::Van, Behaviour::Bus, Behaviour::DeliveryTruck, Behaviour::Refrigerated, Behaviour::Car,
        Behaviour::Van, Behaviour::Tanker, Behaviour::DeliveryTruck, Behaviour::Car, Behaviour::Bus,
        Behaviour::Van, Behaviour::DeliveryTruck, Behaviour::Car};
    // The pattern has 23 entries and then repeats. A fleet of 25 uses it exactly once, for indexes
    // 0 to 22, and gives 23 and 24 to the two special kinds.
    return pattern[index % int(std::size(pattern))];
}

// Dispatchers, objects and drivers all refer to this group by its id 1, so the id has to change in
// all of them together.
std::vector<DispatcherGroup> CatalogueBuilder::DemoGroups() { return {{1, "Демо-Транс"}}; }

std::vector<Dispatcher> CatalogueBuilder::DemoDispatchers() {
    // Demo data: these passwords are documented in the README.
    Dispatcher demo{"DEMO", "demo", "Демо Диспетчер", 1, 15, false, {8, 20, 0}, {20, 8, 0}};
    // The accounts differ in their bit mask: 15 sets the four lowest bits, 1 | 4 two of them, and
    // the reports account has 8 alone. The last account keeps 15 but has its flag set to true.
    Dispatcher operatorOnly{"DEMO_OPERATOR", "operator", "Демо Оператор", 1, 1 | 4, false, {8, 20, 0}, {20, 8, 0}};
    Dispatcher reports{"DEMO_REPORTS", "reports", "Демо Отчёты", 1, 8, false, {8, 0, 0}, {17, 0, 0}};
    Dispatcher blocked{"DEMO_BLOCKED", "blocked", "Демо Уволенный", 1, 15, true, {0, 0, 0}, {0, 0, 0}};
    return {demo, operatorOnly, reports, blocked};
}

std::vector<Reaction> CatalogueBuilder::DemoReactions() {
    const auto make = [](int id, const QString &log, quint32 logBg, quint32 logFont, const QString &state,
                         quint32 stateBg, quint32 stateFont, int icon, int sound) {
        // The table below names the background before the font, while the record takes the font
        // first, so the two are swapped here. "Red, White" in the table thus means white text on
        // red.
        return Reaction{id, log, logFont, logBg, state, stateFont, stateBg, icon, sound};
    };
    return {
        make(IgnitionOnReaction, "Зажигание включено", White, Black, "Включено", Green, White, 1, 0),
        make(IgnitionOffReaction, "Зажигание выключено", White, Black, "Выключено", Grey, Black, 2, 0),
        make(DoorOpenReaction, "Дверь кузова открыта", Yellow, Black, "Открыта", Yellow, Black, 4, 3),
        make(DoorClosedReaction, "Дверь кузова закрыта", White, Black, "Закрыта", White, Black, 5, 0),
        make(PumpOnReaction, "Насос включён", White, Blue, "Налив", Blue, White, 6, 0),
        make(PumpOffReaction, "Насос выключен", White, Black, "Стоп", White, Black, 7, 0),
        make(AlarmReaction, "Тревожная кнопка!", Red, White, "Тревога", Red, White, 3, 1),
        make(NoLinkReaction, "Нет связи с объектом", Grey, Black, "Нет связи", Grey, Black, 8, 5),
        make(SpeedingReaction, "Превышение скорости", Orange, Black, "Превышение", Orange, Black, 9, 2),
        make(DrainReaction, "Слив топлива", Red, White, "Слив", Red, White, 10, 4),
        make(RefuelReaction, "Заправка", Green, White, "Заправка", Green, White, 11, 6),
        make(LowVoltageReaction, "Низкое напряжение питания", Yellow, Red, "Низкое питание", Yellow, Red, 12, 7),
        make(ColdChainReaction, "Нарушение температуры", Red, Yellow, "Тепло", Red, Yellow, 13, 8),
        make(IdleStartReaction, "Простой с работающим двигателем", Yellow, Black, "Простой", White, Black, 14, 0),
        make(IdleEndReaction, "Простой окончен", White, Black, "Работа", Red, Yellow, 15, 0),
    };
}

FleetObject CatalogueBuilder::MakeObject(int index, Behaviour kind) {
    // The stream depends on the index, not on the fleet's size: object 5 draws the same plate in a
    // fleet of 10 as in one of 30. Further draws from `r` belong at the end of the function, as
    // one in the middle would change the values after it.
    FleetRandom r = random_.Fork(0x0B1EC7 + quint64(index));
    const VehicleTraits kindTraits = TraitsOf(kind);
    FleetObject o;
    // Indexes lie 100000 apart and the draw stays below that, so ids can't collide: index 2 falls
    // between 200000 and 299999 above the base.
    o.Id = 356938000000000ULL + quint64(index) * 100000ULL + quint64(r.Int(0, 99999));
    o.DispatcherGroupId = 1;
    o.Kind = kind;
    o.ObjectType = kindTraits.ObjectType;
    o.Model = r.Pick(std::vector<QString>(kindTraits.Models.begin(), kindTraits.Models.end()));
    o.RegNum = Plate(r);
    // Splitting at two blanks keeps single ones inside a model: "ГАЗ  ГАЗель Next" gives "ГАЗ" and
    // "ГАЗель Next".
    const QString make = o.Model.section("  ", 0, 0), type = o.Model.section("  ", 1);
    o.Name = kind == Behaviour::Stationary ? QString("ДЭС-%1 объект %2").arg(index + 1).arg(r.Int(10, 99))
                                           : QString("%1 %2").arg(make, o.RegNum);
    o.Vin = Vin(r);
    FleetRandom pictureRandom = random_.Fork(0x91C7 + quint64(index));   // leaves r's draws as they were
    o.Image = MakeObjectPicture(pictureRandom);
    o.EngineNum = QString("%1%2").arg(QChar('A' + r.Int(0, 7))).arg(r.Int(0, 9999999), 7, 10, QChar('0'));
    o.ProdYear = r.Int(2008, 2023);
    o.Category = kindTraits.Category;
    o.CorpuseType = kindTraits.Body;
    o.Sim = Phone(r);
    o.SmsPhone = o.Sim;
    o.MapTextTemplate = r.Pick(std::vector<QString>{"%Name%", "%RegNum%", "%Marka% %RegNum%"});
    // Every third object, from index 2, belongs to the branch. The choice of depot below uses the
    // same test, so text and home node have to change together. The text is cut to 60 characters.
    o.Description = QString("%1 %2, %3 г.\nСтоянка: %4").arg(make, type).arg(o.ProdYear)
                        .arg(index % 3 == 2 ? "филиал" : "база").left(60);
    o.FuelVol = kindTraits.FuelVol;
    // Of the traits above, the delivery truck and the generator set have 400 l and so get two
    // probes.
    o.TwoLevelSensors = kindTraits.FuelVol >= 400;
    o.Voltage = kindTraits.Voltage;
    o.Rash = kindTraits.Rash;
    o.Rash2 = kindTraits.Rash2;
    o.DeltaFuelPlus = o.DeltaFuelMinus = kindTraits.DeltaFuel;
    o.WorkKoeff = kindTraits.WorkKoeff;
    o.MinStay = kindTraits.MinStay;
    o.MinRun = 60;
    o.ReportIntervalS = kindTraits.ReportIntervalS;
    // Integer division: a car's 55 l gives 5.
    o.MinFuel = kindTraits.FuelVol / 10;
    o.QuorvId = index + 1;
    o.WaitTime = kind == Behaviour::Stationary ? 30 : 10;
    o.OdoCoeff = index % 5 == 3 ? 1.03f : 1.0f;
    // This option lets the day planner cut the tracker's supply during long stops, so in the demo
    // fleet the first object, a truck, shows such losses.
    if (index == 0)
        o.Options |= VoltageCheckOption;
    // The trackers are supplied through the ignition switch and run on their
    // own cell while it is off: the supply voltage is what tells the reports
    // that the engine runs. Where the motion test checks the voltage, parked
    // points then read as without power, which keeps them where they are.
    o.TrackerOnIgnition = true;
    if (kind == Behaviour::Van && index % 2 == 1)
        o.Options |= 0x0200;   // level smoothing
    // The second tank is what the tanker's round fills and sells from. Its volume, above 0, also
    // brings the second group of fuel sensors further down.
    if (kind == Behaviour::Tanker) {
        o.FuelVol2 = 8000;
        o.Voltage2 = 24;
        o.DeltaFuelPlus2 = o.DeltaFuelMinus2 = 200;
    }

    const auto &depots = roads_.Depots();
    // Cars live at a drawn city node and generator sets at a customer's, spread by index and
    // wrapping round when there are more objects than customers. The others need at least two
    // depots, the second for the branch.
    switch (kind) {
    case Behaviour::Car: o.HomeNode = roads_.CityNodes()[std::size_t(r.Int(0, int(roads_.CityNodes().size()) - 1))]; break;
    case Behaviour::Stationary: o.HomeNode = roads_.Customers()[std::size_t(index) % roads_.Customers().size()]; break;
    default: o.HomeNode = depots[std::size_t(index % 3 == 2 ? 1 : 0)]; break;
    }

    const bool stationary = kind == Behaviour::Stationary;
    // Ids below 1000 are the object's own sensors, which can yield event rows; from 1000 on they
    // are fuel systems. Input 1 is the ignition, or the running of a generator set.
    o.Sensors.push_back(MakeSensor(1, 2, stationary ? "Работа ДЭС" : "Зажигание", "0", 1, IgnitionOnReaction,
                                   IgnitionOffReaction));
    if (kind == Behaviour::Van || kind == Behaviour::Refrigerated)
        o.Sensors.push_back(MakeSensor(2, 2, "Дверь кузова", "0", 2, DoorOpenReaction, DoorClosedReaction));
    if (kind == Behaviour::Tanker)
        o.Sensors.push_back(MakeSensor(3, 2, "Насос", "0", 3, PumpOnReaction, PumpOffReaction));
    if (kind == Behaviour::Refrigerated)
        o.Sensors.push_back(MakeSensor(10, 1, "Температура", "0.0", 1, 0, ColdChainReaction));
    o.Sensors.push_back(MakeSensor(1000, 3, "Питание", "0.0", 1, 0, LowVoltageReaction));
    if (kind != Behaviour::Silent) {
        // A level has no on and off: a state text taken from its value would
        // claim a refuel or a drain that never was.
        o.Sensors.push_back(MakeSensor(1001, 3, "Уровень топлива", "0", 1));
        // A single probe keeps the plain name. The left and right names appear together with
        // sensor 1003, under the same flag.
        o.Sensors.push_back(MakeSensor(1002, 3, o.TwoLevelSensors ? "ДУТ левый" : "ДУТ", "0.0", 1));
        if (o.TwoLevelSensors)
            o.Sensors.push_back(MakeSensor(1003, 3, "ДУТ правый", "0.0", 1));
    }
    // The second system repeats the first at ids 1000 higher: 2000 the supply, 2001 the level,
    // 2002 the probe.
    if (o.FuelVol2 > 0) {
        o.Sensors.push_back(MakeSensor(2000, 3, "Питание АТЗ", "0.0", 1));
        o.Sensors.push_back(MakeSensor(2001, 3, "Цистерна", "0", 1));
        o.Sensors.push_back(MakeSensor(2002, 3, "ДУТ цистерны", "0", 1));
    }

    if (!stationary) {
        // S_TYPE 0: the workstation sends the command; any other type it only lists.
        o.Commands = {{1, 0, "Запрос позиции", 0}, {2, 0, "Блокировка двигателя", 1}, {3, 0, "Снять блокировку", 3},
                      {4, 2, "Перезагрузка", 10}};
        // The last services are set back by less than their interval, so none of these is due yet:
        // 500 to 9000 km against 10000, 5000 to 19000 against 20000, and 30 to 330 days against
        // 365. As the odometer starts at 20000 or more, the reading at a service stays at 1000 or
        // above. A braced list is evaluated from left to right, which fixes the order of the
        // draws.
        const float odometer = float(r.Uniform(20000, 400000));
        const int today = today_;
        o.Maintenances = {
            {"ТО-1", today - r.Int(10, 120), odometer - float(r.Uniform(500, 9000)), 0, 10000, 0, 0, 1},
            {"ТО-2", today - r.Int(100, 300), odometer - float(r.Uniform(5000, 19000)), 0, 20000, 0, 0, 1},
            {"Замена масла", today - r.Int(5, 60), 0, r.Int(2000, 9000), 0, 250, 0, 2},
            {"Техосмотр", today - r.Int(30, 330), 0, 0, 0, 0, 365, 4},
        };
    } else {
        o.Commands = {{1, 0, "Запрос состояния", 0}};
        o.Maintenances = {{"Сервис ДЭС", today_ - r.Int(5, 200), 0, r.Int(1000, 5000), 0, 500, 0, 2}};
    }
    return o;
}

void CatalogueBuilder::AddDrivers(FleetCatalogue &catalogue, int count) {
    static const QStringList surnames = {"Иванов", "Смирнов", "Кузнецов", "Попов", "Васильев", "Петров", "Соколов",
                                         "Михайлов", "Новиков", "Фёдоров", "Морозов", "Волков", "Алексеев",
                                         "Лебедев", "Семёнов", "Егоров", "Павлов", "Козлов", "Степанов", "Николаев"};
    static const QStringList names = {"Александр", "Сергей", "Дмитрий", "Андрей", "Алексей", "Максим", "Евгений",
                                      "Иван", "Михаил", "Николай", "Олег", "Виктор"};
    // The position of an initial picks the patronymic below, so both lists need the same length
    // and order: "Д." is at 3, as is "Дмитриевич".
    static const QStringList initials = {"А.", "В.", "Г.", "Д.", "И.", "Н.", "П.", "С."};
    static const QString patronymics[] = {"Александрович", "Викторович", "Геннадьевич", "Дмитриевич",
                                          "Иванович", "Николаевич", "Петрович", "Сергеевич"};
    static const QStringList streets = {"Ленина", "Мира", "Садовая", "Заводская", "Лесная", "Молодёжная"};
    for (int i = 0; i < count; ++i) {
        FleetRandom r = random_.Fork(0xD81BE5 + quint64(i));
        Driver d;
        d.Id = 101 + i;   // apart from the SQL fixture fleet's drivers
        // The base makes the code ten digits long whatever is drawn.
        d.Code = 1000000000ULL + quint64(r.Int(0, 999999999));
        d.Surname = r.Pick(std::vector<QString>(surnames.begin(), surnames.end()));
        d.FirstName = r.Pick(std::vector<QString>(names.begin(), names.end()));
        const QString initial = r.Pick(std::vector<QString>(initials.begin(), initials.end()));
        d.Patronymic = patronymics[std::size_t(initials.indexOf(initial))];
        d.Name = QString("%1 %2 %3").arg(d.Surname, d.FirstName, initial);
        FleetRandom addressRandom = random_.Fork(0xADD5 + quint64(i));   // leaves r's draws as they were
        d.Address = QString("ул. %1, %2")
                        .arg(addressRandom.Pick(std::vector<QString>(streets.begin(), streets.end())))
                        .arg(addressRandom.Int(1, 120));
        // The mechanic is tested first: driver 13 fits both rules, 13 % 7 = 6 and 13 % 3 = 1, and
        // becomes a mechanic.
        d.Role = i % 7 == 6 ? "Механик" : (i % 3 == 1 ? "Экспедитор" : "Водитель");
        d.Phone = Phone(r);
        // The second number is drawn just in the 40% of cases that have one, so the later draws,
        // the photo's included, depend on this outcome.
        d.Phone2 = r.Chance(0.4) ? Phone(r) : QString();
        d.GroupName = i % 3 == 2 ? "Филиал" : "Основная база";
        d.Description = QString("Стаж %1 лет, категории %2").arg(r.Int(2, 30)).arg(r.Chance(0.5) ? "B, C" : "B, C, D");
        d.Photo = MakeDriverPhoto(r);
        d.DispatcherGroupId = 1;
        catalogue.Drivers.push_back(d);
    }
}

// Each object its own driver; the first three share theirs with a second one.
void CatalogueBuilder::AssignDrivers(FleetCatalogue &catalogue) {
    const std::size_t objects = catalogue.Objects.size(), drivers = catalogue.Drivers.size();
    // Ids and names are added in pairs, so the same position in both lists means the same driver.
    // Event rows use the first id, and the evening shift of a waybill the second name.
    const auto assign = [](FleetObject &object, const Driver &driver) {
        object.DriverIds.push_back(driver.Id);
        object.DriverNames.push_back(driver.Name);
    };
    for (std::size_t i = 0; i < objects && i < drivers; ++i) {
        assign(catalogue.Objects[i], catalogue.Drivers[i]);
        // The drivers left over after one round become second drivers. With 25 objects and 28
        // drivers, object 0 gets drivers 0 and 25, while object 3 would need number 28, past the
        // end. With 2 objects and 5 drivers both get a second and the last driver stays free.
        if (objects + i < drivers)
            assign(catalogue.Objects[i], catalogue.Drivers[objects + i]);
    }
}

FleetCatalogue CatalogueBuilder::Build(int objectCount) {
    FleetCatalogue catalogue;
    catalogue.Groups = DemoGroups();
    catalogue.Dispatchers = DemoDispatchers();
    catalogue.Reactions = DemoReactions();
    // The whole count is passed along because the last two behaviours depend on it. A larger fleet
    // therefore changes the kind of the objects that used to be last.
    for (int i = 0; i < objectCount; ++i)
        catalogue.Objects.push_back(MakeObject(i, DemoBehaviour(i, objectCount)));
    AddDrivers(catalogue, objectCount + 3);
    AssignDrivers(catalogue);
    return catalogue;
}
