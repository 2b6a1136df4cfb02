#include "platform/render/PageOutput.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace render {

namespace {

// Larger images would take gigabytes: at 4 bytes a pixel, 400 million pixels
// are 1.6 GB.
constexpr double kMaxPixels = 400e6;

class AtomicFile {
public:
    explicit AtomicFile(const std::string& path) : path_(path), file_(QString::fromStdString(path)) {
        if (!file_.open(QIODevice::WriteOnly))
            throw RenderError("cannot write " + path + ": " + file_.errorString().toStdString());
    }
    QIODevice& device() { return file_; }
    void commit() {
        if (!file_.commit())
            throw RenderError("cannot write " + path_ + ": " + file_.errorString().toStdString());
    }

private:
    std::string path_;
    QSaveFile file_;
};

void writePng(const PageScene& scene, AtomicFile& file, double dpi, const std::string& path) {
    const QSizeF size = scene.paperSize() * dpi;
    const double width = std::ceil(size.width()), height = std::ceil(size.height());
    if (width < 1 || height < 1 || width * height > kMaxPixels || width > 32767 || height > 32767)
        throw RenderError("cannot write " + path + ": the page at " + std::to_string(static_cast<int>(dpi)) +
                          " dpi would be an image of " + std::to_string(static_cast<long long>(width)) + " x " +
                          std::to_string(static_cast<long long>(height)) + " pixels");
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32_Premultiplied);
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        scene.paint(painter, scene.pageToDevice(dpi));
    }
    // A light compression: the image is written many times faster, a little larger.
    if (!image.save(&file.device(), "PNG", 80))
        throw RenderError("cannot write " + path + ": the PNG encoder failed");
}

void writePdf(const PageScene& scene, AtomicFile& file, const std::string& title) {
    QPdfWriter writer(&file.device());
    writer.setCreator(QStringLiteral("kalemar-render"));
    writer.setTitle(QString::fromStdString(title));
    writer.setPageSize(QPageSize(scene.paperSize(), QPageSize::Inch, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(1200);
    QPainter painter(&writer);
    scene.paint(painter, scene.pageToDevice(writer.resolution()));
    painter.end();
}

} // namespace

std::optional<OutputKind> outputKindOf(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".png")
        return OutputKind::Png;
    if (ext == ".svg")
        return OutputKind::Svg;
    if (ext == ".pdf")
        return OutputKind::Pdf;
    return std::nullopt;
}

void writePage(const PageScene& scene, const std::string& path, double dotsPerInch, const std::string& title) {
    const std::optional<OutputKind> kind = outputKindOf(path);
    if (!kind)
        throw RenderError("cannot write " + path + ": the output must be a .png, .svg or .pdf file");
    AtomicFile file(path);
    switch (*kind) {
    case OutputKind::Png:
        writePng(scene, file, dotsPerInch, path);
        break;
    case OutputKind::Svg: {
        const std::string svg = scene.toSvg();
        if (file.device().write(svg.data(), static_cast<qint64>(svg.size())) != static_cast<qint64>(svg.size()))
            throw RenderError("cannot write " + path + ": " + file.device().errorString().toStdString());
        break;
    }
    case OutputKind::Pdf:
        writePdf(scene, file, title);
        break;
    }
    file.commit();
}

} // namespace render
