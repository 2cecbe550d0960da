// The radio group's items, index and click event, kept as one tab stop with the arrow keys moving the choice.
#include "platform/RadioGroup.h"

#include "platform/Application.h"

#include <QEvent>
#include <QRadioButton>

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent) {}

void TRadioGroup::CollectItems()
{
    for (QRadioButton* item : items_)
        disconnect(item, nullptr, this, nullptr);
    items_ = findChildren<QRadioButton*>();
    itemIndex_ = -1;
    for (int i = 0; i < items_.size(); ++i) {
        QRadioButton* item = items_[i];
        if (item->isChecked() && itemIndex_ < 0)
            itemIndex_ = i;
        // clicked comes from the operator (mouse, or arrow keys moving the
        // choice), never from setChecked, so code changes are not counted twice.
        connect(item, &QAbstractButton::clicked, this, [this, i] { ItemClicked(i); });
        item->removeEventFilter(this);
        item->installEventFilter(this);
        // The items follow each other in the window's focus chain, so that
        // Tab from the group goes on to the next control whichever item is
        // the tab stop, and the chain leaves no item behind elsewhere.
        if (i > 0)
            QWidget::setTabOrder(items_[i - 1], item);
    }
    ShowIndex();
}

int TRadioGroup::ItemCount() const
{
    return static_cast<int>(items_.size());
}

QRadioButton* TRadioGroup::Item(int index) const
{
    return index >= 0 && index < ItemCount() ? items_[index] : nullptr;
}

int TRadioGroup::ItemIndex() const
{
    return itemIndex_;
}

// A change made by code raises OnClick directly, so an exception from the
// handler reaches the code that changed the index (the tick's own recovery,
// for instance), as it would with the window library.
void TRadioGroup::SetItemIndex(int index)
{
    const int clamped = ClampIndex(index);
    if (clamped == itemIndex_)
        return;
    itemIndex_ = clamped;
    ShowIndex();
    if (OnClick)
        OnClick(this);
}

int TRadioGroup::ClampIndex(int index) const
{
    if (index >= ItemCount())
        return ItemCount() - 1;
    return index < -1 ? -1 : index;
}

// Radio buttons of one parent exclude each other and refuse to be unchecked;
// lifting the exclusion for a moment lets "no item" be shown.
void TRadioGroup::ShowIndex()
{
    for (int i = 0; i < ItemCount(); ++i) {
        QRadioButton* item = items_[i];
        const bool checked = i == itemIndex_;
        if (item->isChecked() == checked)
            continue;
        const bool exclusive = item->autoExclusive();
        item->setAutoExclusive(false);
        item->setChecked(checked);
        item->setAutoExclusive(exclusive);
    }
    KeepTabStopOnCheckedItem();
}

// Only the checked item takes Tab; the others are reached by the arrow keys
// or the mouse. Exclusive buttons move the tab stop to whichever item got the
// focus last, even one left unchecked, so it is put back whenever the choice
// changes and whenever the focus leaves an item.
void TRadioGroup::KeepTabStopOnCheckedItem()
{
    const int stop = itemIndex_ >= 0 ? itemIndex_ : 0;
    for (int i = 0; i < ItemCount(); ++i)
        items_[i]->setFocusPolicy(i == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TRadioGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut)
        KeepTabStopOnCheckedItem();
    return QGroupBox::eventFilter(watched, event);
}

// The operator's click on the item already chosen changes nothing and raises
// nothing; a handler's exception goes to the exception display, since there is
// no caller of ours to hand it to.
void TRadioGroup::ItemClicked(int index)
{
    if (index == itemIndex_) {
        ShowIndex();
        return;
    }
    itemIndex_ = index;
    ShowIndex();
    if (OnClick) {
        const auto handler = OnClick;
        CallHandler([&] { handler(this); });
    }
}
