/*
 * Edits a working copy of a touch button's look and writes it to the database on OK. The
 * constructor copies the look into sample_; the colour, font, picture and delete handlers change
 * sample_ and call showSample() to repaint the sample and both swatches. OK() stores sample_ and
 * only then restyles the button on the layout, so Cancel has nothing to undo. The kind decides
 * whether the product code box exists and which table is updated.
 */
#include "frmButtonSetup.h"

#include "dbfailure.h"
#include "dialogs.h"
#include "extraparts.h"
#include "frmItemSearch.h"
#include "general.h"
#include "screens.h"
#include "security.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>

namespace pos {

namespace {
TouchButton *swatch(const char *name)
{
    auto *b = new TouchButton;
    b->setObjectName(name);
    // twips() rounds to whole pixels at 15 twips each: 1200 by 375 becomes 80 by 25.
    b->setMinimumSize(extra::twips(1200), extra::twips(375));
    return b;
}
// A colour swatch shows one colour as its back colour.
void paintSwatch(TouchButton *b, qint64 color)
{
    ButtonLook l;
    l.backColor = l.backOver = color;
    b->setLook(l);
}
} // namespace

// The button must not be null: its look is copied before the body runs, and a product button's plu
// is read below. Afterwards it is held through a QPointer, so it may be deleted while the dialog
// is open.
frmButtonSetup::frmButtonSetup(Kind kind, TouchButton *button, int buttonId, const QString &page, QWidget *parent)
    : QDialog(parent), kind_(kind), button_(button), page_(page), sample_(button->look())
{
    const bool product = kind == Kind::ProductButton;
    setObjectName(product ? "frmDetails" : "frmPageSetup");
    setWindowTitle(product ? "Quick Service Menu Setup" : "Quick Service Page Setup");
    FitTitle(this);
    auto *g = new QGridLayout(this);
    int row = 0;
    g->addWidget(extra::label(product ? "lblTitel" : "lblLabelTitle", product ? "Menu Setup" : "Page Setup----new"),
                 row++, 0, 1, 3);
    lblButtonID = extra::label("lblButtonID", QString::number(buttonId));
    g->addWidget(lblButtonID, row++, 0);
    // The row counter is captured by reference: each call fills the current grid row and moves on,
    // so the order of the calls is the order on the screen.
    auto line = [&](const QString &caption, QWidget *w, QWidget *extra = nullptr) {
        g->addWidget(new QLabel(caption), row, 0);
        g->addWidget(w, row, 1);
        if (extra)
            g->addWidget(extra, row, 2);
        ++row;
    };
    txtPageNumber = extra::lineEdit("txtPageNumber", page);
    line("Page Number:", txtPageNumber);
    // For a page button txtPLU and cmdLookup stay null, which is why Delete() and OK() test before
    // using the code box.
    if (product) {
        txtPLU = extra::lineEdit("txtPLU", button->plu);
        cmdLookup = extra::button("Look Up", "cmdLookup");
        line("PLU:", txtPLU, cmdLookup);
    }
    Text1 = extra::lineEdit("Text1", sample_.caption);
    line("Description:", Text1);
    qdButtons_H1 = swatch("qdButtons_H1");
    line("Background color:", qdButtons_H1);
    qdButtons_H2 = swatch("qdButtons_H2");
    line("Text color:", qdButtons_H2);
    qdButtons_H4 = extra::button("Font...", "qdButtons_H4");
    line("Text size:", qdButtons_H4);
    cmdSele = extra::button("Select...", "cmdSele");
    cmdClear = extra::button("Clear", "cmdClear");
    line("Graphic:", cmdSele, cmdClear);
    lblPath_7 = extra::label("lblPath_7", sample_.picturePath);
    lblPath_7->setWordWrap(true);
    g->addWidget(lblPath_7, row++, 0, 1, 3);
    cmdSample = swatch("cmdSample");
    cmdSample->setMinimumSize(extra::twips(2400), extra::twips(1500));
    g->addWidget(cmdSample, row++, 0, 1, 3, Qt::AlignCenter);
    auto *h = new QHBoxLayout;
    cmdDelete = extra::button("&Delete", "cmdDelete");
    cmdOK = extra::button("&OK", "cmdOK");
    cmdCancel = extra::button("&Cancel", "cmdCancel");
    for (QPushButton *b : {cmdDelete, cmdOK, cmdCancel})
        h->addWidget(b);
    g->addLayout(h, row++, 0, 1, 3);

    cmdClear->setEnabled(!sample_.picturePath.isEmpty());
    showSample();
    // From here on sample_.caption follows the box, whether the text comes from typing, LookUp()
    // or Delete().
    connect(Text1, &QLineEdit::textChanged, this, [this](const QString &t) {
        sample_.caption = t;
        cmdSample->setText(t);
    });
    connect(qdButtons_H1, &QPushButton::clicked, this, &frmButtonSetup::BackgroundColor);
    connect(qdButtons_H2, &QPushButton::clicked, this, &frmButtonSetup::TextColor);
    connect(qdButtons_H4, &QPushButton::clicked, this, &frmButtonSetup::ChooseFont);
    connect(cmdSele, &QPushButton::clicked, this, &frmButtonSetup::SelectPicture);
    connect(cmdClear, &QPushButton::clicked, this, &frmButtonSetup::ClearPicture);
    if (cmdLookup)
        connect(cmdLookup, &QPushButton::clicked, this, &frmButtonSetup::LookUp);
    connect(cmdDelete, &QPushButton::clicked, this, &frmButtonSetup::Delete);
    connect(cmdOK, &QPushButton::clicked, this, &frmButtonSetup::OK);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmButtonSetup::showSample()
{
    cmdSample->setLook(sample_);
    paintSwatch(qdButtons_H1, sample_.backColor);
    paintSwatch(qdButtons_H2, sample_.textColor);
}

namespace {
// The colour dialog opened on a colour; cancelling gives that colour back.
qint64 chooseColor(qint64 start, const char *name, QWidget *parent)
{
    QColorDialog d(colorFromStored(start), parent);
    d.setObjectName(name);
    return d.exec() == QDialog::Accepted ? storedFromColor(d.selectedColor()) : start;
}
} // namespace

void frmButtonSetup::BackgroundColor()
{
    // The two back colours are set together, so the sample carries one colour in both fields.
    sample_.backColor = sample_.backOver = chooseColor(sample_.backColor, "dlgBackgroundColor", this);
    showSample();
}

void frmButtonSetup::TextColor()
{
    sample_.textColor = sample_.foreOver = chooseColor(sample_.textColor, "dlgBackColor", this);
    showSample();
}

void frmButtonSetup::ChooseFont()
{
    QFontDialog d(sample_.font(), this);
    d.setObjectName("dlgFont");
    d.setWindowTitle("Font");
    if (d.exec() != QDialog::Accepted)
        return;
    const QFont f = d.selectedFont();
    sample_.fontName = f.family();
    sample_.bold = f.bold();
    sample_.italic = f.italic();
    sample_.underline = f.underline();
    // The size is kept in whole points: 10.5 becomes 11. A font sized in pixels reports -1 points,
    // which the lower bound turns into 1.
    sample_.fontSize = std::max(1, int(std::lround(f.pointSizeF())));
    showSample();
}

void frmButtonSetup::SelectPicture()
{
    const QString path =
        Ui::chooseFile("Graphic", "JPG Files (*.jpg);;Gif files (*.gif);;BMP files (*.bmp)", false, this);
    if (path.isEmpty())
        return;
    // A file that is no picture changes nothing.
    if (ButtonPicture(path).isNull())
        return;
    sample_.picturePath = path;
    lblPath_7->setText(path);
    cmdClear->setEnabled(true);
    showSample();
}

void frmButtonSetup::ClearPicture()
{
    sample_.picturePath.clear();
    lblPath_7->clear();
    cmdClear->setEnabled(false);
    showSample();
}

void frmButtonSetup::LookUp()
{
    if (!AccessAllowed("Item Search"))
        return;
    // The pick may arrive after this dialog is gone, so the callback holds a guarded pointer and
    // does nothing once it is null.
    QPointer<frmButtonSetup> self = this;
    Screens::open(Screens::kItemSearch, this, ItemSearchPick{[self](const QString &code, const QString &description) {
                      if (!self)
                          return;
                      self->txtPLU->setText(code);
                      self->Text1->setText(description);
                      self->cmdLookup->setFocus();
                  }});
}

void frmButtonSetup::Delete()
{
    if (Ui::msgBox("Are you sure you want to delete this button info?", Ui::Buttons::YesNo, Ui::Icon::Question,
                   "Delete...", this) != Ui::Answer::Yes)
        return;
    // The blank look; stored only by OK.
    ButtonLook blank;
    // Style and colour scheme survive the blanking, since this dialog has no control that could
    // set them again.
    blank.style = sample_.style;
    blank.colorScheme = sample_.colorScheme;
    sample_ = blank;
    Text1->clear();
    if (txtPLU)
        txtPLU->clear();
    lblPath_7->clear();
    cmdClear->setEnabled(false);
    showSample();
}

void frmButtonSetup::OK()
{
    const ButtonLook &l = sample_;
    const QString page = txtPageNumber->text().trimmed();
    // The order must match the question marks in the text below, 15 values for 15 marks. Font name
    // and size appear twice because each fills two columns: Font and FontName, TextSize and
    // FontSize.
    QVariantList values = {l.caption,  l.backColor, l.textColor, l.fontSize, l.picturePath, l.colorScheme,
                           l.style,    l.backOver,  l.fontName,  l.fontName, l.bold,        l.italic,
                           l.underline, l.fontSize, l.foreOver};
    const QString look = R"("Description" = ?, "BackgroundColor" = ?, "TextColor" = ?, "TextSize" = ?, "Graphic" = ?,
                            "ColorScheme" = ?, "ButtonType" = ?, "PicturePosition" = 4, "BackOver" = ?, "Font" = ?,
                            "FontName" = ?, "FontBold" = ?, "FontItalic" = ?, "FontUnderline" = ?, "FontSize" = ?,
                            "ForeOver" = ?)";
    int written = 0;
    try {
        if (kind_ == Kind::ProductButton) {
            // The code goes in front because its mark comes before the shared part of the
            // statement.
            values.prepend(txtPLU->text().trimmed());
            // The typed page is both the value set and part of the condition, so another number
            // addresses this button's row on that other page and does not move the row.
            values << page << lblButtonID->text().toInt() << page;
            written = gConn().execCount(R"(UPDATE "ColumnsRows" SET "PLU" = ?, )" + look +
                                            R"(, "PageNumber" = ? WHERE "ButtonID" = ? AND "PageNumber" = ?)",
                                        values);
        } else {
            values << page;
            written = gConn().execCount(R"(UPDATE "Pages" SET )" + look + R"( WHERE "PageNumber" = ?)", values);
        }
    } catch (const DbError &e) {
        // After a failed write the dialog stays open with the edits in place, so OK can be pressed
        // again.
        ShowDbFailure("The button could not be stored.", e, this);
        return;
    }
    // The button is restyled only if a row was written, it still exists and the stored page is the
    // one it shows: opened on page 3 with 4 typed, it keeps its look.
    if (written > 0 && button_ && page == page_) {
        button_->setLook(l);
        if (txtPLU)
            button_->plu = txtPLU->text().trimmed();
    }
    accept();
}

} // namespace pos
