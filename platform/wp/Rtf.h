#pragma once
// Reading RTF source into a tree and writing a tree back as RTF source.
#include "platform/wp/Node.h"
#include <QByteArrayView>
#include <optional>

namespace wp {

// Groups nested deeper than this are refused: no letter needs them, and it bounds every walk of the tree.
constexpr int MaxDepth = 200;

// Whether the bytes begin (after blanks) with "{\rtf".
bool LooksLikeRtf(QByteArrayView source);

// Reads the document into empty tokens: the root group is token 0 and its parts are given in order.
// Source that is cut short is read as far as it goes (open groups close at its end); what follows the
// root group is ignored. False when the source is no RTF, nests deeper than MaxDepth or passes 1 GB.
bool ParseRtf(QByteArrayView source, Tokens& tokens, std::vector<uint32_t>& parts);

// A group of the given parts as RTF source: "\", "{" and "}" in text escaped, every non-ASCII
// character as \uN? and a tab as \tab.
QByteArray WriteRtf(const Tokens& tokens, const std::vector<uint32_t>& parts);

} // namespace wp
