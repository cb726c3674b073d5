#pragma once
// How question files are parsed; shared by the reader and its benchmark.

#include <pugixml.hpp>

namespace cc::detail {

// Comments and processing instructions stay in the tree: they count as child
// nodes when answer positions are numbered. An element's leading text is kept
// as the element's own value instead of a node of its own (half the nodes);
// the reader counts it back as a child where positions matter.
inline constexpr unsigned questionFileParseFlags =
    pugi::parse_default | pugi::parse_comments | pugi::parse_pi | pugi::parse_embed_pcdata;

}  // namespace cc::detail
