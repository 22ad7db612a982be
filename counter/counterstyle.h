#pragma once
// The counter's code and quantity boxes are painted again at every line (the
// code box is emptied). Their style is the application's, with the frame of a
// framed line edit drawn from a picture made once per size, state and
// palette: the rounded, antialiased outline is the costly part of the box.
// The picture is the style's own drawing on a transparent ground, laid over
// what is under the box, so the box looks as the style paints it.
//
// Only the widgets given the style use it (counterBoxStyle() is not the
// application's style); it lives as long as the application.
class QStyle;

namespace pos {

QStyle *counterBoxStyle();

// The counter's own paintings copy what the Fusion style draws (and are
// checked against it, tst_counter); under another style the style paints.
bool isFusion(const QStyle *style);

} // namespace pos
