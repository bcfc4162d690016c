/*
 * Decides, on platforms other than Windows and Apple's, whether Qt Quick should draw with its
 * software renderer. An explicit choice in the environment wins; otherwise a trial OpenGL context
 * is asked for its renderer name, and a missing or software renderer selects the fallback.
 */
#include "SceneGraphBackend.h"

#include "Logging.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace clavora::host {

namespace {

bool userChoseBackend()
{
    // A variable counts as soon as it is set, even to an empty value.
    return qEnvironmentVariableIsSet("QT_QUICK_BACKEND") ||
           qEnvironmentVariableIsSet("QMLSCENE_DEVICE") ||
           qEnvironmentVariableIsSet("QSG_RHI_BACKEND");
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
    // Copied while the context is still current, because the string belongs to OpenGL; a null name
    // becomes an empty one.
    QByteArray renderer(name ? reinterpret_cast<const char*>(name) : "");
    context.doneCurrent();
    return renderer;
}

} // namespace

// Case-sensitive substring match, so "llvmpipe (LLVM, 256 bits)" counts as software.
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
    const QByteArray renderer = openGlRenderer();
    if (!renderer.isEmpty() && !isSoftwareOpenGlRenderer(renderer))
        return;
    qCInfo(lcHost).noquote().nospace()
        << "no hardware OpenGL (" << (renderer.isEmpty() ? "none" : renderer)
        << "): software scene graph";
    // Takes effect only if called before the first QQuickWindow is constructed.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
#endif
}

} // namespace clavora::host
