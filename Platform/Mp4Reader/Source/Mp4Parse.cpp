// Mp4Parse.cpp: libMp4Reader's parser, the export file library's under the decoders' names.
#include "Mp4Reader/Mp4Parse.h"

CMp4Parse::CMp4Parse() = default;

CMp4Parse::CMp4Parse(const CMp4Parse& other) = default;

CMp4Parse& CMp4Parse::operator=(const CMp4Parse& other) = default;

CMp4Parse::~CMp4Parse() = default;
