#pragma once

#include "workstation/core/Color.h"

#include <QComboBox>

// The path line colour: "User" (any colour through the colour dialog), the
// sixteen standard colours and the named web colours, each with a swatch.
// Colours are 0x00BBGGRR.
class TPathColorBox : public QComboBox {
    Q_OBJECT

public:
    static constexpr int UserEntry = 0;
    static constexpr int BlueEntry = 13;

    explicit TPathColorBox(QWidget *parent = nullptr);

    TColor Selected() const;
    // Selects the listed entry of the colour, else makes it the user colour.
    void Select(TColor color);
    void Retranslate();

private:
    void AskUserColor(int entry);
    void SetUserColor(TColor color);
};
