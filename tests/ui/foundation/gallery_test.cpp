#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/support/scene.h"

// The gallery page loads every foundation widget and draws offscreen at scale 2.
TEST(Gallery, DrawsEveryWidgetAtScaleTwo) {
  ui_test::ensure_app();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString out = dir.filePath("gallery.png");
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral(KAVRO_BINARY_DIR "/bin/kavro-gallery"), {out});
  ASSERT_TRUE(p.waitForFinished(60000));
  QString log = QString::fromUtf8(p.readAll());
  ASSERT_EQ(p.exitCode(), 0) << log.toStdString();
  // No QML warnings or errors on the way.
  EXPECT_FALSE(log.contains("qrc:/")) << log.toStdString();
  QImage img(out);
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.width(), 2 * 1180);
  EXPECT_EQ(img.height(), 2 * 1060);
  // The page background is the surface colour.
  EXPECT_EQ(QColor(img.pixel(4, img.height() - 4)), QColor(0xf3, 0xed, 0xe1));
}
