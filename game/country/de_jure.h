#pragma once

#include <cstdint>
#include <vector>

class CProvince;

// The de jure lands of a duchy or kingdom: the provinces, in id order 0..1003, whose duchy title or
// whose kingdom title it is. Claims, usurpations and their tooltips all count these.
std::vector<CProvince*> DeJureProvinces(uint32_t titleId);
