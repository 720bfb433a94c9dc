/*
 * Out-of-line destructor, and an empty default for updateProcessingImage that subclasses may
 * override.
 */
#include "qel/vistra/AbstractSinkImage.h"

namespace qel {

AbstractSinkImage::~AbstractSinkImage() = default;

void AbstractSinkImage::updateProcessingImage() {}

} // namespace qel
