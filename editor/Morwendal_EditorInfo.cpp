/*
 * Keeps the scale within its bounds and resizes the outer editor; the scale is stored first
 * because resized reads it.
 */
#include "editor/Morwendal_EditorInfo.h"

#include <algorithm>
#include <cmath>

namespace morwendal
{
void Morwendal_EditorInfo::setScale (float value)
{
    if (value < minScale || std::isnan (value))
        scale = minScale;
    else
        scale = std::min (value, maxScale);

    if (editor == nullptr)
        return;

    // The cast drops the fraction: 454 at scale 1.2 is 544.8 and becomes 544.
    const auto scaledWidth = static_cast<int> (static_cast<float> (width) * scale);
    const auto scaledHeight = static_cast<int> (static_cast<float> (height) * scale);

    editor->setVisible (false);
    editor->setBounds (editor->getX(), editor->getY(), scaledWidth, scaledHeight);
    editor->setVisible (true);
}
} // namespace morwendal
