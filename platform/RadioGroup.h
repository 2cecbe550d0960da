// A captioned group of radio items with an index and a click event raised by the operator and by code alike, reached as one tab stop.
#pragma once

#include <QGroupBox>
#include <QList>

#include <functional>

class QRadioButton;

// A captioned group of one-column radio items. OnClick is raised by an
// operator's click and also when code changes the index (never when the index
// is set to the one it already has). An index of 2 or more is taken as the last
// item, one below -1 as -1 (no selection). An exception from OnClick raised by
// code goes back to that code; one raised by the operator's click goes to the
// application's exception display.
//
// The group is one tab stop: Tab enters it at the checked item (the first
// item when none is checked) and leaves it for the next control; the arrow
// keys move the choice inside it.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    // Adopts the QRadioButton children created from the window's description,
    // in creation order; the checked one becomes the item index.
    void CollectItems();
    int ItemCount() const;
    QRadioButton* Item(int index) const;

    int ItemIndex() const;
    void SetItemIndex(int index);

    std::function<void(QObject* Sender)> OnClick;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int ClampIndex(int index) const;
    void ShowIndex();
    void KeepTabStopOnCheckedItem();
    void ItemClicked(int index);

    QList<QRadioButton*> items_;
    int itemIndex_ = -1;
};
