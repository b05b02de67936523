/*
 * Builds the search window and drives the search from it. A click on a criterion or option,
 * typing, or a choice from a list restarts one single-shot timer; when it fires, ApplySearch
 * collects the widgets' state into a TSearchCriteria, runs a TObjectSearch over the map window's
 * objects and refills the result list. Going to a result is left to the OnGoTo callback. Visible
 * texts are set in Retranslate alone, which runs at the end of construction and again on each
 * language change.
 */
#include "workstation/mainwindow/search/SearchForm.h"

#include "workstation/map/MapWindow2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Returns the widget with its own type, so creating, naming and assigning fit in one expression.
template <typename Widget> Widget *Named(Widget *widget, const char *name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A ticked box with an empty input gives an empty text, not nullopt: the criterion is then on and
// takes part in the search.
std::optional<QString> TextOf(const QCheckBox *box, const QComboBox *input) {
    if (!box->isChecked())
        return std::nullopt;
    return input->currentText();
}

} // namespace

// The map window is not owned. It may be null, and then searches find nothing; otherwise it must
// stay alive as long as searches can run.
TSrchForm::TSrchForm(QWidget *owner, TIMapShowForm *mapWindow,
                     std::function<const TObjListElemInfoList *()> objectGroups)
    : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint), mapWindow_(mapWindow),
      objectGroups_(std::move(objectGroups)) {
    setObjectName(QStringLiteral("SrchForm"));
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    // Has to exist before the first AddCriterion call, which appends its row to this grid.
    criteria_ = new QGridLayout;
    layout->addLayout(criteria_);
    GrCheckBox = Named(new QCheckBox(this), "GrCheckBox");
    GrComboBox = Named(new QComboBox(this), "GrComboBox");
    AddCriterion(GrCheckBox, GrComboBox, true);
    NameCheckBox = Named(new QCheckBox(this), "NameCheckBox");
    NameCombo = Named(new QComboBox(this), "NameCombo");
    AddCriterion(NameCheckBox, NameCombo, false);
    VinCheckBox = Named(new QCheckBox(this), "VinCheckBox");
    VinCombo = Named(new QComboBox(this), "VinCombo");
    AddCriterion(VinCheckBox, VinCombo, false);
    QuorvCheckBox = Named(new QCheckBox(this), "QuorvCheckBox");
    IDCombo = Named(new QComboBox(this), "IDCombo");
    AddCriterion(QuorvCheckBox, IDCombo, false);
    RegCheckBox = Named(new QCheckBox(this), "RegCheckBox");
    RegCombo = Named(new QComboBox(this), "RegCombo");
    AddCriterion(RegCheckBox, RegCombo, false);
    ModCheckBox = Named(new QCheckBox(this), "ModCheckBox");
    ModCombo = Named(new QComboBox(this), "ModCombo");
    AddCriterion(ModCheckBox, ModCombo, false);
    DvigCheckBox = Named(new QCheckBox(this), "DvigCheckBox");
    DvigCombo = Named(new QComboBox(this), "DvigCombo");
    AddCriterion(DvigCheckBox, DvigCombo, false);
    TypeCheckBox = Named(new QCheckBox(this), "TypeCheckBox");
    TypeCombo = Named(new QComboBox(this), "TypeCombo");
    AddCriterion(TypeCheckBox, TypeCombo, true);

    OptionsBox = Named(new QGroupBox(this), "OptionsBox");
    auto *options = new QHBoxLayout(OptionsBox);
    LineEntirelyCB = Named(new QCheckBox(OptionsBox), "LineEntirelyCB");
    CaseCB = Named(new QCheckBox(OptionsBox), "CaseCB");
    OrRadioButton = Named(new QRadioButton(OptionsBox), "OrRadioButton");
    RadioButton2 = Named(new QRadioButton(OptionsBox), "RadioButton2");
    // Set before the connections below, and clicked is not emitted by setChecked, so opening the
    // window starts no search.
    OrRadioButton->setChecked(true);
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{LineEntirelyCB, CaseCB, OrRadioButton,
                                                                             RadioButton2}) {
        options->addWidget(button);
        connect(button, &QAbstractButton::clicked, this, &TSrchForm::RestartSearchTimer);
    }
    layout->addWidget(OptionsBox);

    ListView1 = Named(new QTreeWidget(this), "ListView1");
    ListView1->setColumnCount(6);
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setMinimumHeight(160);
    layout->addWidget(ListView1, 1);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &TSrchForm::GoTo);

    auto *buttons = new QHBoxLayout;
    Button1 = Named(new QPushButton(this), "Button1");
    // Although hidden, the button stays connected to ApplySearch, so a click triggered from code
    // searches at once without the delay.
    Button1->hide();
    Button2 = Named(new QPushButton(this), "Button2");
    Button3 = Named(new QPushButton(this), "Button3");
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button3);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &TSrchForm::ApplySearch);
    // Closing a dialog hides it unless it is set to delete on close, which is not done here, so
    // the widgets keep their contents.
    connect(Button2, &QPushButton::clicked, this, &QDialog::close);
    connect(Button3, &QPushButton::clicked, this, &TSrchForm::GoTo);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TSrchForm::ApplySearch);
    // Must come after all the widgets are created, because it sets a text on nearly every one of
    // them.
    Retranslate();
    resize(640, 520);
}

// With choice set, the input is a fixed list that stays disabled until its box is first clicked;
// otherwise it is an editable field, usable from the start.
void TSrchForm::AddCriterion(QCheckBox *box, QComboBox *input, bool choice) {
    // Read before anything is added, so that the box and its input land in the same new row.
    const int row = criteria_->rowCount();
    criteria_->addWidget(box, row, 0);
    criteria_->addWidget(input, row, 1);
    criteria_->setColumnStretch(1, 1);
    input->setEditable(!choice);
    input->setEnabled(!choice);
    input->setBackgroundRole(QPalette::Button);
    input->setAutoFillBackground(true);
    connect(box, &QCheckBox::clicked, this, [this, box, input] { CriterionClicked(box, input); });
    // Both signals come from user actions only, so filling the inputs from code does not start a
    // search. The line edit exists only in an editable combo box, which is why setEditable comes
    // earlier.
    if (choice)
        connect(input, &QComboBox::activated, this, &TSrchForm::RestartSearchTimer);
    else
        connect(input->lineEdit(), &QLineEdit::textEdited, this, &TSrchForm::RestartSearchTimer);
}

void TSrchForm::CriterionClicked(QCheckBox *box, QComboBox *input) {
    // Lists start out disabled, and this is where they become usable.
    input->setEnabled(true);
    QPalette palette = input->palette();
    palette.setColor(QPalette::Base, box->isChecked() ? palette.color(QPalette::Active, QPalette::Base)
                                                      : palette.color(QPalette::Active, QPalette::Button));
    if (input->lineEdit())
        input->lineEdit()->setPalette(palette);
    input->setPalette(palette);
    RestartSearchTimer();
}

// Each call begins the wait anew. With 1000 ms, keystrokes at 0 and 600 ms lead to one search at
// 1600 ms. The delay is read on each call, so a changed SearchDelayMs applies from the next
// restart.
void TSrchForm::RestartSearchTimer() {
    Timer1->stop();
    Timer1->setInterval(SearchDelayMs);
    Timer1->start();
}

TSearchCriteria TSrchForm::Criteria() const {
    TSearchCriteria c;
    c.GroupChecked = GrCheckBox->isChecked();
    // The group number is the item's data, not its index. Without a selection Group stays empty
    // while GroupChecked is true, which TObjectSearch treats as a criterion that fails.
    if (c.GroupChecked && GrComboBox->currentIndex() >= 0)
        c.Group = GrComboBox->currentData().toInt();
    // Here the index itself is the value, so the order of the items in TypeCombo must follow the
    // object type numbers.
    if (TypeCheckBox->isChecked())
        c.ObjectType = TypeCombo->currentIndex();
    c.Name = TextOf(NameCheckBox, NameCombo);
    c.Vin = TextOf(VinCheckBox, VinCombo);
    c.Id = TextOf(QuorvCheckBox, IDCombo);
    c.RegNum = TextOf(RegCheckBox, RegCombo);
    c.Model = TextOf(ModCheckBox, ModCombo);
    c.EngineNum = TextOf(DvigCheckBox, DvigCombo);
    c.LineEntirely = LineEntirelyCB->isChecked();
    c.CaseSensitive = CaseCB->isChecked();
    // One button is enough to read, since radio buttons with the same parent exclude each other.
    c.AllCriteria = RadioButton2->isChecked();
    return c;
}

// Uses the options as they are set at the moment of the call, without waiting for the timer.
bool TSrchForm::TextMatches(const QString &objectText, const QString &searchText) const {
    return TObjectSearch(Criteria()).TextMatches(objectText, searchText);
}

void TSrchForm::ApplySearch() {
    // Cleared before the map window is checked, so old results do not remain when there is nothing
    // to search. Clearing also deletes the row items, which the list owns.
    ListView1->clear();
    if (!mapWindow_)
        return;
    static const TObjListElemInfoList noGroups;
    // Fetched for each search, so group changes are picked up. With no callback, or a null result,
    // the empty map stands in and every object counts as group 0.
    const TObjListElemInfoList *groups = objectGroups_ ? objectGroups_() : nullptr;
    // The rows hold their own copies of the texts, so they do not depend on the temporary search
    // object. Their column order must match the header labels set in Retranslate.
    for (const TSearchRow &row : TObjectSearch(Criteria()).Apply(mapWindow_->Objects, groups ? *groups : noGroups))
        new QTreeWidgetItem(ListView1, {QString::number(row.Id), row.Name, row.RegNum, row.Vin, row.Description,
                                        row.Model});
    ListView1->header()->resizeSections(QHeaderView::ResizeToContents);
}

void TSrchForm::GoTo() {
    // An empty std::function throws when called, hence the test. The double-clicked item is not
    // passed on, so the handler has to find the chosen row itself.
    if (OnGoTo)
        OnGoTo(Button3);
}

void TSrchForm::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    // The event still goes to the base class, which does its own handling of language and other
    // changes.
    QDialog::changeEvent(event);
}

void TSrchForm::Retranslate() {
    setWindowTitle(tr("Find"));
    GrCheckBox->setText(tr("Group"));
    NameCheckBox->setText(tr("Name"));
    VinCheckBox->setText(tr("Identification number (VIN)"));
    QuorvCheckBox->setText(tr("Identification number (Tovrin)"));
    RegCheckBox->setText(tr("Registration mark"));
    ModCheckBox->setText(tr("Model of a vehicle"));
    DvigCheckBox->setText(tr("Number of the engine"));
    TypeCheckBox->setText(tr("Type of object"));
    OptionsBox->setTitle(tr("Parameters of search "));
    LineEntirelyCB->setText(tr("Line entirely"));
    CaseCB->setText(tr("Case sensitive"));
    OrRadioButton->setText(tr("Or"));
    RadioButton2->setText(tr("And"));
    ListView1->setHeaderLabels({tr("Num."), tr("Name"), tr("Number"), tr("VIN"), tr("Description"), tr("Model")});
    Button1->setText(tr("Find"));
    Button2->setText(tr("Close"));
    Button3->setText(tr("Go to"));
}
