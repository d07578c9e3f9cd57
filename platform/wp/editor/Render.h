#pragma once
// Lays a document out for the screen.
#include "platform/wp/Document.h"

class QTextDocument;

namespace wp {

// Replaces the content of `view` with the document, formatted; the width of its text on the page (the
// paper less its margins), in twips.
int Render(const Document& document, QTextDocument& view);

// The text shown for a picture, an object or a drawing.
QString PicturePlaceholder();

} // namespace wp
