#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace clavora::ui {

// A still picture of the page under the dialog's veil, held in memory and drawn stretched over
// the item. An Image would need the picture's address, and each address taken from a grab stays
// in Qt's picture cache for the life of the process.
class VeilPicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // Assigning undefined lets the picture go.
    Q_PROPERTY(
        QImage picture READ picture WRITE setPicture RESET clearPicture NOTIFY pictureChanged)
    Q_PROPERTY(bool ready READ isReady NOTIFY pictureChanged)
    Q_PROPERTY(QSize pictureSize READ pictureSize NOTIFY pictureChanged)

public:
    explicit VeilPicture(QQuickItem* parent = nullptr);

    QImage picture() const { return m_picture; }
    void setPicture(const QImage& picture);
    void clearPicture() { setPicture({}); }
    bool isReady() const { return !m_picture.isNull(); }
    QSize pictureSize() const { return m_picture.size(); }

    void paint(QPainter* painter) override;

signals:
    void pictureChanged();

private:
    QImage m_picture;
};

} // namespace clavora::ui
