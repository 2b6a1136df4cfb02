#pragma once

// Writing a page's scene to a file: a PNG image at a resolution (the white
// sheet beneath), an SVG document, or a vector PDF of the page's size with
// its text selectable. The kind of file is told by the name's extension. A
// file is written whole or not at all: into a temporary file beside it, then
// renamed over it.

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/render/PageScene.h"

namespace render {

// Every refusal of the renderer's output: what was refused and where.
class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class OutputKind { Png, Svg, Pdf };

// The kind a file name's extension asks for (".png", ".svg", ".pdf", in any
// case); nothing for another.
std::optional<OutputKind> outputKindOf(const std::string& path);

// Writes `scene` to `path` (PNG at `dotsPerInch`; the others ignore it).
// Raises RenderError for an output type we do not write, an image too large
// to make, and a file that cannot be written (nothing is left behind then).
void writePage(const PageScene& scene, const std::string& path, double dotsPerInch, const std::string& title = {});

} // namespace render
