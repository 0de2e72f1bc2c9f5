/*
 * Runs the Bluetooth platform over functions that are looked up in the system's library at run
 * time. Operations that need a radio take its address text, go through the radios afresh to find
 * it, and use its system handle only inside the visitor, since the handle is closed after each
 * visit. A search shares two fields: StartDiscovery stores the radio and the callback, Inquire
 * blocks and then reports the devices, StopDiscovery drops both. The last error text is cleared
 * only by FindRadios, so it can outlast later calls that succeed.
 */
#include "bluetooth/windows/WinBluetoothPlatform.h"

#include <windows.h>
// After windows.h:
#include <bluetoothapis.h>

#include <algorithm>
#include <memory>

#include "link/windows/WinText.h"

namespace kestro {
namespace {

// {00001101-0000-1000-8000-00805F9B34FB}, the serial-port service class.
constexpr GUID kSerialPortService{
    0x00001101, 0x0000, 0x1000, {0x80, 0x00, 0x00, 0x80, 0x5F, 0x9B, 0x34, 0xFB}};
// An inquiry's length counts in units of 1.28 s, at most 48.
constexpr double kInquiryUnitSeconds = 1.28;
constexpr int kMaxInquiryUnits = 48;
// BluetoothSetServiceState's "enable" (the SDK's BLUETOOTH_SERVICE_ENABLE).
constexpr DWORD kServiceEnable = 0x01;

// One of the Bluetooth API's structures: its size filled in, as the API wants, the rest zero.
template <typename T>
T Sized() {
  T value{};
  value.dwSize = sizeof(T);
  return value;
}

// The Bluetooth API, loaded when first asked for: a Windows without Bluetooth has no
// bthprops.cpl, and kestro must start there all the same.
struct BluetoothApi {
  // decltype only takes the SDK's function type, so the program has no import that would need the
  // library at start.
  decltype(&::BluetoothFindFirstRadio) findFirstRadio = nullptr;
  decltype(&::BluetoothFindNextRadio) findNextRadio = nullptr;
  decltype(&::BluetoothFindRadioClose) findRadioClose = nullptr;
  decltype(&::BluetoothGetRadioInfo) getRadioInfo = nullptr;
  decltype(&::BluetoothEnableDiscovery) enableDiscovery = nullptr;
  decltype(&::BluetoothEnableIncomingConnections) enableIncomingConnections = nullptr;
  decltype(&::BluetoothFindFirstDevice) findFirstDevice = nullptr;
  decltype(&::BluetoothFindNextDevice) findNextDevice = nullptr;
  decltype(&::BluetoothFindDeviceClose) findDeviceClose = nullptr;
  decltype(&::BluetoothGetDeviceInfo) getDeviceInfo = nullptr;
  decltype(&::BluetoothSetServiceState) setServiceState = nullptr;
  decltype(&::BluetoothEnumerateInstalledServices) enumerateInstalledServices = nullptr;
  // True only when every pointer above was found, so callers check this one flag instead of each
  // pointer.
  bool loaded = false;
};

template <typename Function>
bool Load(HMODULE module, const char* name, Function& function) {
  function = reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
  return function != nullptr;
}

const BluetoothApi& Api() {
  // Filled once, at the first call, and kept: a failed load is not tried again. The library is not
  // freed, so the pointers hold until the process ends.
  static const BluetoothApi api = [] {
    BluetoothApi a;
    const HMODULE module = ::LoadLibraryW(L"bthprops.cpl");
    if (module == nullptr) return a;
    a.loaded = Load(module, "BluetoothFindFirstRadio", a.findFirstRadio) &&
               Load(module, "BluetoothFindNextRadio", a.findNextRadio) &&
               Load(module, "BluetoothFindRadioClose", a.findRadioClose) &&
               Load(module, "BluetoothGetRadioInfo", a.getRadioInfo) &&
               Load(module, "BluetoothEnableDiscovery", a.enableDiscovery) &&
               Load(module, "BluetoothEnableIncomingConnections", a.enableIncomingConnections) &&
               Load(module, "BluetoothFindFirstDevice", a.findFirstDevice) &&
               Load(module, "BluetoothFindNextDevice", a.findNextDevice) &&
               Load(module, "BluetoothFindDeviceClose", a.findDeviceClose) &&
               Load(module, "BluetoothGetDeviceInfo", a.getDeviceInfo) &&
               Load(module, "BluetoothSetServiceState", a.setServiceState) &&
               Load(module, "BluetoothEnumerateInstalledServices", a.enumerateInstalledServices);
    return a;
  }();
  return api;
}

// Closes a radio's handle at the end of its scope; a copy would close the same handle twice.
struct RadioHandle {
  HANDLE handle = nullptr;
  ~RadioHandle() {
    if (handle != nullptr) ::CloseHandle(handle);
  }
};

// Every radio with its handle, or the error that kept the system from listing them.
DWORD EachRadio(const auto& visit) {
  const BluetoothApi& api = Api();
  if (!api.loaded) return ERROR_MOD_NOT_FOUND;
  auto params = Sized<BLUETOOTH_FIND_RADIO_PARAMS>();
  HANDLE radio = nullptr;
  const HBLUETOOTH_RADIO_FIND find = api.findFirstRadio(&params, &radio);
  if (find == nullptr) {
    const DWORD error = ::GetLastError();
    // A stack without a radio counts as success, which lets FindRadios return an empty list with
    // no error text.
    return error == ERROR_NO_MORE_ITEMS ? ERROR_SUCCESS : error;
  }
  do {
    // The scope ends before findNextRadio writes the next handle into radio, so each handle is
    // closed even when its info could not be read.
    RadioHandle owned{radio};
    auto info = Sized<BLUETOOTH_RADIO_INFO>();
    if (api.getRadioInfo(radio, &info) == ERROR_SUCCESS) visit(radio, info);
  } while (api.findNextRadio(find, &radio));
  api.findRadioClose(find);
  return ERROR_SUCCESS;
}

// The radio whose address text is handle; calls use with it. False when there is none.
bool WithRadio(const std::string& handle, const auto& use) {
  bool done = false;
  EachRadio([&](HANDLE radio, const BLUETOOTH_RADIO_INFO& info) {
    // EachRadio has no early end, so later radios are still visited; done keeps use to one call.
    if (!done && FormatBthAddress(info.address.ullLong) == handle) {
      use(radio);
      done = true;
    }
  });
  // Also false when the library did not load, so use runs only with the pointers in place.
  return done;
}

RemoteDevice DeviceOf(const BLUETOOTH_DEVICE_INFO& info) {
  RemoteDevice device;
  device.name = Utf8Of(info.szName);
  device.address = info.Address.ullLong;
  // Windows' one flag for an authenticated device fills both paired and bonded. A device that is
  // remembered but not authenticated comes out as trusted only.
  device.paired = info.fAuthenticated != FALSE;
  device.bonded = info.fAuthenticated != FALSE;
  device.trusted = info.fRemembered != FALSE;
  return device;
}

}  // namespace

std::vector<LocalRadio> WinBluetoothPlatform::FindRadios() {
  lastError_.clear();
  std::vector<LocalRadio> radios;
  const DWORD error = EachRadio([&](HANDLE, const BLUETOOTH_RADIO_INFO& info) {
    radios.push_back(
        {Utf8Of(info.szName), info.address.ullLong, FormatBthAddress(info.address.ullLong)});
  });
  if (error != ERROR_SUCCESS) {
    lastError_ = "this computer has no Bluetooth stack (" + SystemErrorText(error) + ")";
  }
  return radios;
}

bool WinBluetoothPlatform::EnableDiscovery(const std::string& radio) {
  bool ok = false;
  WithRadio(radio, [&](HANDLE handle) { ok = Api().enableDiscovery(handle, TRUE) != FALSE; });
  return ok;
}

bool WinBluetoothPlatform::EnableIncomingConnections(const std::string& radio) {
  bool ok = false;
  WithRadio(radio,
            [&](HANDLE handle) { ok = Api().enableIncomingConnections(handle, TRUE) != FALSE; });
  return ok;
}

std::vector<RemoteDevice> WinBluetoothPlatform::Devices(const std::string& radio, bool inquire,
                                                        int seconds) {
  std::vector<RemoteDevice> devices;
  const bool found = WithRadio(radio, [&](HANDLE handle) {
    auto search = Sized<BLUETOOTH_DEVICE_SEARCH_PARAMS>();
    search.fReturnAuthenticated = TRUE;
    search.fReturnRemembered = TRUE;
    search.fReturnConnected = TRUE;
    search.fReturnUnknown = inquire ? TRUE : FALSE;
    search.fIssueInquiry = inquire ? TRUE : FALSE;
    // Rounds to the nearest unit and keeps within 1..48: 10 s is 7.8 units, so 8 (10.24 s); 100 s
    // would be 78 units and becomes 48 (about 61 s).
    search.cTimeoutMultiplier = static_cast<UCHAR>(
        std::clamp(static_cast<int>(seconds / kInquiryUnitSeconds + 0.5), 1, kMaxInquiryUnits));
    search.hRadio = handle;
    auto info = Sized<BLUETOOTH_DEVICE_INFO>();
    const HBLUETOOTH_DEVICE_FIND find = Api().findFirstDevice(&search, &info);
    // Leaves only the lambda: found is still true, so the caller gets an empty list and lastError_
    // stays as it was.
    if (find == nullptr) return;
    do {
      devices.push_back(DeviceOf(info));
      // Sized again before each step, so that dwSize is set and nothing of the last device is left
      // in it.
      info = Sized<BLUETOOTH_DEVICE_INFO>();
    } while (Api().findNextDevice(find, &info));
    Api().findDeviceClose(find);
  });
  if (!found) lastError_ = "no Bluetooth radio " + radio;
  return devices;
}

std::vector<RemoteDevice> WinBluetoothPlatform::KnownDevices(const std::string& radio) {
  return Devices(radio, false, 0);
}

// Does not look for the radio; one that is gone shows first in Inquire, as no devices and an error
// text.
bool WinBluetoothPlatform::StartDiscovery(const std::string& radio, DeviceFound found) {
  discovering_ = radio;
  found_ = std::move(found);
  return true;
}

void WinBluetoothPlatform::StopDiscovery(const std::string&) {
  discovering_.clear();
  found_ = nullptr;
}

void WinBluetoothPlatform::Inquire(int seconds) {
  if (!found_) return;
  // Devices returns only when the inquiry is over, so the callbacks come together at the end, on
  // the calling thread.
  for (const RemoteDevice& device : Devices(discovering_, true, seconds)) found_(device);
}

int WinBluetoothPlatform::EnableSerialService(const std::string& radio, BthAddress device) {
  // Stays -1 when the radio is not found or the device's info cannot be read; a failed enumeration
  // gives 0.
  int services = -1;
  WithRadio(radio, [&](HANDLE handle) {
    auto info = Sized<BLUETOOTH_DEVICE_INFO>();
    info.Address.ullLong = device;
    if (Api().getDeviceInfo(handle, &info) != ERROR_SUCCESS) return;
    GUID installed[kMaxDeviceServices];
    DWORD count = kMaxDeviceServices;
    GUID serial = kSerialPortService;
    Api().setServiceState(handle, &info, &serial, kServiceEnable);
    if (Api().enumerateInstalledServices(handle, &info, &count, installed) == ERROR_SUCCESS) {
      services = static_cast<int>(std::min<DWORD>(count, kMaxDeviceServices));
    } else {
      services = 0;
    }
  });
  return services;
}

}  // namespace kestro
