/*
 * Names Controller as the parent class of NetworkController.
 */
#include "net/NetworkController.h"

KSYS_DEFINE_CLASS(NetworkController, Controller)
