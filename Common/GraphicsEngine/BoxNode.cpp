/*
 * Supplies the box's triangle indices and a Clone that leaves the base fields to CopyNodeFields
 * and adds the colour.
 */
#include "GraphicsEngine/BoxNode.h"

const unsigned char CBoxNode::indexBuffer[36] = {1, 0, 3, 1, 3, 2, 2, 6, 5, 2, 5, 1, 7, 4, 5, 7, 5, 6,
                                                 0, 4, 7, 0, 7, 3, 5, 4, 0, 5, 0, 1, 3, 7, 6, 3, 6, 2};

std::shared_ptr<CSceneNode> CBoxNode::Clone() const
{
    auto copy = std::make_shared<CBoxNode>();
    CopyNodeFields(*copy);
    copy->m_color = m_color;
    return copy;
}
