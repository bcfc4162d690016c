#include "SceneGraphBackend.h"

#include "Logging.h"

#include <QDir>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace clavora::host {

namespace {

bool userChoseBackend()
{
    return qEnvironmentVariableIsSet("QT_QUICK_BACKEND") ||
           qEnvironmentVariableIsSet("QMLSCENE_DEVICE") ||
           qEnvironmentVariableIsSet("QSG_RHI_BACKEND");
}

// A GPU shows itself as a DRM device. Without one, OpenGL can only be drawn in software, and
// asking the GL library would load its rasteriser (tens of MiB) for nothing.
bool hasGpuDevice()
{
    return !QDir(QStringLiteral("/dev/dri"))
                .entryList({QStringLiteral("renderD*"), QStringLiteral("card*")}, QDir::System)
                .isEmpty();
}

// The renderer of a throw-away OpenGL context; empty when none can be made.
QByteArray openGlRenderer()
{
    QOpenGLContext context;
    if (!context.create())
        return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return {};
    const auto* name = context.functions()->glGetString(GL_RENDERER);
    QByteArray renderer(name ? reinterpret_cast<const char*>(name) : "");
    context.doneCurrent();
    return renderer;
}

} // namespace

bool isSoftwareOpenGlRenderer(QByteArrayView renderer)
{
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR"})
        if (renderer.contains(QByteArrayView(software)))
            return true;
    return false;
}

void chooseSceneGraphBackend()
{
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    // Direct3D and Metal there: their drivers are the platform's own.
    return;
#else
    if (userChoseBackend())
        return;
    QByteArray reason = "no GPU device";
    if (hasGpuDevice()) {
        const QByteArray renderer = openGlRenderer();
        if (!renderer.isEmpty() && !isSoftwareOpenGlRenderer(renderer))
            return;
        reason = renderer.isEmpty() ? QByteArray("no OpenGL context") : renderer;
    }
    qCInfo(lcHost).noquote().nospace()
        << "no hardware OpenGL (" << reason << "): software scene graph";
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
#endif
}

} // namespace clavora::host
