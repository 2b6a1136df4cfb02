#pragma once

// Drawings for the renderer's tests: the samples with Visio's own pictures,
// the other sample drawings, opened read-only (nothing is ever saved).

#include <memory>
#include <string>

#include "platform/visio/Visio.h"

namespace rendertest {

inline const char* const kFeatures = "vsdxgo_comprehensive-features-visio-saved.vsdx";
inline const char* const kArrowSheet = "vsdxgo_vsdx-test.vsdx";

inline std::string renderSample(const std::string& name) { return std::string(KALEMAR_RENDER_SAMPLES_DIR) + "/" + name; }
inline std::string sample(const std::string& name) { return std::string(KALEMAR_SAMPLES_DIR) + "/" + name; }

inline std::unique_ptr<visio::Application> openDrawing(const std::string& path)
{
    visio::SessionOptions options;
    options.drawingPath = path;
    options.stencilFolders = {KALEMAR_STENCIL_DIR};
    return std::make_unique<visio::Application>(options);
}

inline visio::Page pageOf(const visio::Application& app, int index)
{
    return app.ActiveDocument().GetPages().Item(index);
}

} // namespace rendertest
