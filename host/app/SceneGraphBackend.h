#pragma once

#include <QByteArrayView>

namespace clavora::host {

// Draws with Qt Quick's software scene graph when OpenGL is drawn in software only (Mesa's
// llvmpipe under Xvfb, a machine without a GPU): it maps faster and takes far less memory than
// an OpenGL rasteriser on the CPU. A GPU, another platform's own graphics API, and a choice the
// user made through QT_QUICK_BACKEND or QSG_RHI_BACKEND are left alone. Call once, after the
// QGuiApplication exists and before the first window.
void chooseSceneGraphBackend();

// Whether an OpenGL renderer string names a software rasteriser.
bool isSoftwareOpenGlRenderer(QByteArrayView renderer);

} // namespace clavora::host
