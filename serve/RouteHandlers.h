/*
 * Declares one function for each row of the route table, all with the signature of RouteHandler so
 * that the table can hold their addresses. Dispatch finds the row by method and path, fills
 * request.params, checks the body's size against the row's limit and only then calls the handler,
 * whose answer it returns unchanged. What requests share, such as the link and the operations,
 * reaches a handler through ServeState. A handler declared here answers no request until the table
 * has a row for it.
 */
#pragma once
// The handlers of the route table (Routes.cpp), by room: the link, Bluetooth, the sign's settings
// and clock, the operations, the data folder, the fleet.

#include "serve/Api.h"
#include "serve/ServeState.h"

namespace kestro::serve {

// LinkRoutes.cpp
ApiResponse GetPorts(ServeState& state, const ApiRequest& request);
ApiResponse PostLink(ServeState& state, const ApiRequest& request);
ApiResponse GetLink(ServeState& state, const ApiRequest& request);
ApiResponse DeleteLink(ServeState& state, const ApiRequest& request);

// BluetoothRoutes.cpp
ApiResponse GetBluetoothRadios(ServeState& state, const ApiRequest& request);
ApiResponse PostBluetoothSearch(ServeState& state, const ApiRequest& request);

// SignRoutes.cpp
ApiResponse GetConfig(ServeState& state, const ApiRequest& request);
ApiResponse GetConfigFile(ServeState& state, const ApiRequest& request);
ApiResponse PostConfigApply(ServeState& state, const ApiRequest& request);
ApiResponse PostSettings(ServeState& state, const ApiRequest& request);
ApiResponse GetSettingsSchema(ServeState& state, const ApiRequest& request);
ApiResponse GetClock(ServeState& state, const ApiRequest& request);
ApiResponse PostClock(ServeState& state, const ApiRequest& request);
ApiResponse PostTestDisplay(ServeState& state, const ApiRequest& request);
ApiResponse PostTestPhoto(ServeState& state, const ApiRequest& request);

// OperationRoutes.cpp
ApiResponse PostDownload(ServeState& state, const ApiRequest& request);
// The path of this route holds {id}: Dispatch has put that part into request.params as text, not
// empty but otherwise unchecked, so whether it is a number is for the handler to find out.
ApiResponse GetOperation(ServeState& state, const ApiRequest& request);
ApiResponse GetOperationEvents(ServeState& state, const ApiRequest& request);
ApiResponse PostOperationCancel(ServeState& state, const ApiRequest& request);

// FolderRoutes.cpp
ApiResponse GetReport(ServeState& state, const ApiRequest& request);
ApiResponse GetVerify(ServeState& state, const ApiRequest& request);

// FleetRoutes.cpp
ApiResponse GetFleet(ServeState& state, const ApiRequest& request);
ApiResponse GetFleetEvents(ServeState& state, const ApiRequest& request);
ApiResponse PostFleetSettings(ServeState& state, const ApiRequest& request);
ApiResponse PostFleetRun(ServeState& state, const ApiRequest& request);
ApiResponse GetFleetRuns(ServeState& state, const ApiRequest& request);
ApiResponse GetFleetRun(ServeState& state, const ApiRequest& request);
ApiResponse PostFleetRunCancel(ServeState& state, const ApiRequest& request);
ApiResponse GetFleetRunLines(ServeState& state, const ApiRequest& request);
ApiResponse GetFleetReport(ServeState& state, const ApiRequest& request);

}  // namespace kestro::serve
