// A number text that reaches up into the pipeline: the layer check must refuse it.
#include "kcoord/conversion/pipeline.hpp"
