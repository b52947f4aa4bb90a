// Everything the framework offers, in one include.
#pragma once

#include "monitor/framework/afx_base.h"
#include "monitor/framework/cmd_target.h"
#include "monitor/framework/dialog.h"
#include "monitor/framework/message_box.h"
#include "monitor/framework/win_app.h"
#include "monitor/framework/win_thread.h"
#include "monitor/framework/wnd.h"
