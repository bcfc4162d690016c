#include "VeilPicture.h"

#include <QPainter>

namespace clavora::ui {

VeilPicture::VeilPicture(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setOpaquePainting(true);
}

void VeilPicture::setPicture(const QImage& picture)
{
    if (picture.isNull() && m_picture.isNull())
        return;
    m_picture = picture;
    update();
    emit pictureChanged();
}

void VeilPicture::paint(QPainter* painter)
{
    // Stretched here rather than by the scene graph, whose software renderer does not smooth:
    // a small picture drawn smoothly over the whole item comes out blurred.
    if (m_picture.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(boundingRect(), m_picture);
}

} // namespace clavora::ui

#include "moc_VeilPicture.cpp"
