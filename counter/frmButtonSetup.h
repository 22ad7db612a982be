#pragma once
// The setup dialogs of the touch layout designer: frmDetails ("Quick
// Service Menu Setup") for a product button of a page, frmPageSetup
// ("Quick Service Page Setup") for a page button. Both edit a sample
// button (caption, back and text colour, font, picture) and store it with
// OK into the button's existing row of ColumnsRows or Pages (frmDetails
// also its product code); Cancel writes nothing.
#include "touchbuttons.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;

namespace pos {

class frmButtonSetup : public QDialog {
    Q_OBJECT
public:
    enum class Kind { ProductButton, PageButton };
    // Filled from the button it sets up (its look and, for a product
    // button, its code); OK restyles that button.
    frmButtonSetup(Kind kind, TouchButton *button, int buttonId, const QString &page, QWidget *parent);
    QLabel *lblButtonID, *lblPath_7;
    QLineEdit *txtPageNumber, *txtPLU = nullptr, *Text1;
    TouchButton *qdButtons_H1, *qdButtons_H2, *cmdSample;
    QPushButton *qdButtons_H4, *cmdSele, *cmdClear, *cmdLookup = nullptr, *cmdDelete, *cmdOK, *cmdCancel;

    void BackgroundColor();
    void TextColor();
    void ChooseFont();
    void SelectPicture();
    void ClearPicture();
    void LookUp();
    void Delete();
    void OK();
    const ButtonLook &sample() const { return sample_; }

private:
    void showSample();
    Kind kind_;
    QPointer<TouchButton> button_;
    QString page_; // the page the button shows
    ButtonLook sample_;
};

} // namespace pos
