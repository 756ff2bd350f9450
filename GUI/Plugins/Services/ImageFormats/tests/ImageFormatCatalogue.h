// ImageFormatCatalogue.h: the factory's catalogue of the three still-image format plug-ins, as the
// format cases' device directories hold it.
#ifndef ZT_IMAGEFORMATS_TESTS_IMAGEFORMATCATALOGUE_H
#define ZT_IMAGEFORMATS_TESTS_IMAGEFORMATCATALOGUE_H

constexpr const char* kImageFormatCatalogue =
    "<?xml version=\"1.0\"?>\n<GuiCatalogue>\n"
    " <Plugin name=\"ImageFormatBmp\" type=\"ImageFileFormat\" library=\"libBmpImageFormat.so\"/>\n"
    " <Plugin name=\"ImageFormatJpeg\" type=\"ImageFileFormat\" library=\"libJpegImageFormat.so\"/>\n"
    " <Plugin name=\"ImageFormatPng\" type=\"ImageFileFormat\" library=\"libPngImageFormat.so\"/>\n"
    "</GuiCatalogue>\n";

#endif
