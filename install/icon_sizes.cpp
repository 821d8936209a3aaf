// Makes the program's icon in the icon theme's sizes from its 256-pixel
// picture: icon_sizes <picture> <folder> <name> <size>...
// writes <folder>/<size>x<size>/apps/<name>.png for each size.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <QImage>
#include <QString>

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: icon_sizes <picture> <folder> <name> <size>...\n");
    return 2;
  }
  QImage source(QString::fromLocal8Bit(argv[1]));
  if (source.isNull()) {
    std::fprintf(stderr, "icon_sizes: cannot read %s\n", argv[1]);
    return 1;
  }
  source = source.convertToFormat(QImage::Format_ARGB32);
  for (int i = 4; i < argc; ++i) {
    int size = std::atoi(argv[i]);
    if (size <= 0 || size > source.width()) {
      std::fprintf(stderr, "icon_sizes: no size %s\n", argv[i]);
      return 2;
    }
    std::filesystem::path dir = std::filesystem::path(argv[2]) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::filesystem::create_directories(dir);
    std::string file = (dir / (std::string(argv[3]) + ".png")).string();
    // The picture's own size is the picture itself.
    if (size == source.width()) {
      std::error_code ec;
      std::filesystem::copy_file(argv[1], file, std::filesystem::copy_options::overwrite_existing, ec);
      if (!ec) continue;
    }
    QImage scaled = source.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!scaled.save(QString::fromStdString(file), "PNG")) {
      std::fprintf(stderr, "icon_sizes: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
