#pragma once

// Axis-aligned boxes tied to entities, answering ray queries.
class CCollisionWorld
{
public:
    bool Init() { return true; }
};
