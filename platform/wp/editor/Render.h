#pragma once
// Lays a document out for the screen.
#include "platform/wp/Document.h"

class QTextDocument;

namespace wp {

// Replaces the content of `view` with the document, formatted.
void Render(const Document& document, QTextDocument& view);

// The text shown for a picture, an object or a drawing.
QString PicturePlaceholder();

} // namespace wp
