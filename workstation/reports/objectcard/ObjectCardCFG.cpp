/*
 * A modal dialog for picking one object out of a copy of the object tree. The caller first fills
 * the copy with FillObjectsTree, which also preselects a node, then runs the dialog and, once it
 * is accepted, reads the choice with SelectedId and SelectedCaption. The choice is kept nowhere
 * but in the tree itself, so both must be read while the dialog still exists. The texts are set
 * apart from the widgets so that a language change can set them again.
 */
#include "workstation/reports/objectcard/ObjectCardCFG.h"

#include "workstation/core/Messenger.h"
#include "workstation/core/ObjectTreeCopy.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/core/WindowTitleWidth.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TObjectRepParams::TObjectRepParams(QWidget *owner, TMessenger &messenger) : QDialog(owner), messenger_(messenger) {
    setObjectName(QStringLiteral("ObjectRepParams"));
    GroupBox1 = new QGroupBox(this);
    ObjectsTree = new QTreeWidget(GroupBox1);
    ObjectsTree->setObjectName(QStringLiteral("ObjectsTree"));
    ObjectsTree->setHeaderHidden(true);
    ObjectsTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ObjectsTree->setSelectionMode(QAbstractItemView::SingleSelection);
    ProgressBar = new QProgressBar(GroupBox1);
    ProgressBar->setTextVisible(false);
    ProgressBar->setMaximumHeight(6);
    SearchEdit = new QLineEdit(GroupBox1);
    SearchButton = new QPushButton(GroupBox1);
    Button1 = new QPushButton(this);
    Button1->setDefault(true);
    Button2 = new QPushButton(this);
    // Works on the tree and the bar, so both must exist by now. As a member it is destroyed before
    // the child widgets, which go with the base class.
    search_ = std::make_unique<TObjectTreeSearch>(*ObjectsTree, *ProgressBar);

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(SearchEdit, 1);
    searchRow->addWidget(SearchButton);
    auto *inside = new QVBoxLayout(GroupBox1);
    inside->addWidget(ObjectsTree, 1);
    inside->addWidget(ProgressBar);
    inside->addLayout(searchRow);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1, 1);
    layout->addLayout(buttons);
    resize(340, 460);

    connect(SearchButton, &QPushButton::clicked, this, &TObjectRepParams::SearchButtonClick);
    connect(SearchEdit, &QLineEdit::returnPressed, this, &TObjectRepParams::SearchButtonClick);
    connect(Button1, &QPushButton::clicked, this, &TObjectRepParams::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // A double click is the OK button, with its check.
    connect(ObjectsTree, &QTreeWidget::itemDoubleClicked, this, &TObjectRepParams::Button1Click);
    Retranslate();
}

TObjectRepParams::~TObjectRepParams() = default;

void TObjectRepParams::FillObjectsTree(const QTreeWidget *tree, const TSMovePointSet &objects, quint64 objectId) {
    if (tree)
        ObjectTreeCopy::Copy(*tree, *ObjectsTree, objects);
    else
        ObjectsTree->clear();
    QTreeWidgetItem *chosen = nullptr;
    for (QTreeWidgetItem *node : ObjectTreeNodes::ObjectNodes(*ObjectsTree)) {
        const quint64 id = ObjectTreeNodes::NodeId(*node);
        if (id == 0)
            continue;
        // With an objectId of 0 the first node that has an identifier is chosen. For nodes with
        // the identifiers 0, 12 and 15, an objectId of 0 picks 12 and 15 picks 15, while 40
        // matches nothing and no node is made current here.
        if (!chosen && objectId == 0)
            chosen = node;
        if (id == objectId) {
            chosen = node;
            break;
        }
    }
    if (chosen) {
        ObjectsTree->setCurrentItem(chosen);
        ObjectsTree->scrollToItem(chosen);
    }
    // The search object lives on across refills, so it starts over once the nodes have been
    // replaced.
    search_->Reset();
    ObjectsTree->expandAll();
}

quint64 TObjectRepParams::SelectedId() const { return ObjectTreeCopy::SelectedId(*ObjectsTree); }

QString TObjectRepParams::SelectedCaption() const {
    const QTreeWidgetItem *node = ObjectsTree->currentItem();
    // A node can be current without being selected, and such a node does not count as chosen.
    return node && node->isSelected() ? node->text(0) : QString();
}

void TObjectRepParams::SearchButtonClick() {
    // Only a hit moves the focus to the tree; without one it stays where it was.
    if (search_->FindNext(SearchEdit->text()))
        ObjectsTree->setFocus();
}

void TObjectRepParams::Button1Click() {
    const QTreeWidgetItem *node = ObjectsTree->currentItem();
    // Top level nodes have no parent and are refused like a missing selection.
    if (node && node->isSelected() && node->parent()) {
        accept();
        return;
    }
    messenger_.ShowError(tr("Choose an object in the list!"));
    reject();
}

void TObjectRepParams::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}

void TObjectRepParams::Retranslate() {
    setWindowTitle(tr("Report parameters"));
    GroupBox1->setTitle(tr("Objects: "));
    SearchButton->setText(tr("Find"));
    Button1->setText(tr("OK"));
    Button2->setText(tr("Cancel"));
    // Comes after the title is set, because the width depends on the title and so changes with the
    // language.
    setMinimumWidth(WindowTitleWidth(*this));
}
