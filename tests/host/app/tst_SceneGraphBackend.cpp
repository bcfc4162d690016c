#include "TestMain.h"
// The scene-graph back end the program picks: its reading of OpenGL renderer names, and the
// user's own choice winning over it.
#include "SceneGraphBackend.h"

#include <QDir>
#include <QQuickWindow>
#include <QTest>

using namespace clavora::host;

class TestSceneGraphBackend : public QObject {
    Q_OBJECT

private slots:
    void softwareRenderers_data()
    {
        QTest::addColumn<QByteArray>("renderer");
        QTest::addColumn<bool>("software");
        QTest::newRow("Mesa llvmpipe") << QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)") << true;
        QTest::newRow("Mesa softpipe") << QByteArray("softpipe") << true;
        QTest::newRow("classic software rasteriser") << QByteArray("Software Rasterizer") << true;
        QTest::newRow("Intel") << QByteArray("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false;
        // Mesa names the LLVM its shader compiler uses: a GPU all the same.
        QTest::newRow("AMD with LLVM in its name")
            << QByteArray("AMD Radeon RX 6800 (navi21, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)")
            << false;
        QTest::newRow("NVIDIA") << QByteArray("NVIDIA GeForce RTX 3060/PCIe/SSE2") << false;
    }
    void softwareRenderers()
    {
        QFETCH(QByteArray, renderer);
        QFETCH(bool, software);
        QCOMPARE(isSoftwareOpenGlRenderer(renderer), software);
    }

    // Runs first: the choice is process-wide, and this case must see it untouched.
    void theUsersChoiceWins()
    {
        const QString before = QQuickWindow::sceneGraphBackend();
        qputenv("QSG_RHI_BACKEND", "opengl");
        chooseSceneGraphBackend();
        qunsetenv("QSG_RHI_BACKEND");
        QCOMPARE(QQuickWindow::sceneGraphBackend(), before);
        QVERIFY(before != QStringLiteral("software"));
    }

    void noGpuMeansTheSoftwareSceneGraph()
    {
        if (!QDir(QStringLiteral("/dev/dri")).isEmpty(QDir::System | QDir::AllEntries))
            QSKIP("this machine has a GPU device");
        chooseSceneGraphBackend();
        QCOMPARE(QQuickWindow::sceneGraphBackend(), QStringLiteral("software"));
    }
};

CLAVORA_GUI_TEST_MAIN(TestSceneGraphBackend)
#include "tst_SceneGraphBackend.moc"
