// The CUDA binding beside the main one, as a .NET caller uses both: its own callbacks, device
// images allocated, adapted and copied, an image of the main binding moved into device memory,
// the device's capacity, and the images read and freed by the main binding.
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

static partial class Native {
  public const string CudaLib = "TamrelCudaNetWrapper";

  [DllImport(CudaLib)] public static extern void SWIGRegisterExceptionCallbacks_tamrel_cuda(
      ExceptionDelegate application, ExceptionDelegate arithmetic, ExceptionDelegate divideByZero,
      ExceptionDelegate indexOutOfRange, ExceptionDelegate invalidCast, ExceptionDelegate invalidOperation,
      ExceptionDelegate io, ExceptionDelegate nullReference, ExceptionDelegate outOfMemory,
      ExceptionDelegate overflow, ExceptionDelegate system);
  [DllImport(CudaLib)] public static extern void SWIGRegisterExceptionArgumentCallbacks_tamrel_cuda(
      ExceptionArgumentDelegate argument, ExceptionArgumentDelegate argumentNull,
      ExceptionArgumentDelegate argumentOutOfRange);
  [DllImport(CudaLib)] public static extern void SWIGRegisterStringCallback_tamrel_cuda(StringDelegate callback);
  [DllImport(CudaLib)] public static extern uint CSharp_Tamrel_Cuda_CudaExtensionProvider_IsCudaImage(IntPtr image);
  [DllImport(CudaLib)] public static extern IntPtr CSharp_Tamrel_Cuda_CudaImageFactory_Allocate__SWIG_0(
      IntPtr shape, IntPtr type);
  [DllImport(CudaLib)] public static extern IntPtr CSharp_Tamrel_Cuda_CudaImageFactory_AllocateCoalesced__SWIG_0(
      IntPtr shape, IntPtr type);
  [DllImport(CudaLib)] public static extern IntPtr CSharp_Tamrel_Cuda_CudaImageFactory_CopyInCudaMemory(IntPtr image);
  [DllImport(CudaLib)] public static extern IntPtr CSharp_Tamrel_Cuda_CudaImageFactory_AdaptToCuda(IntPtr image);
}

static partial class Scenarios {
  // The main binding's exports the scenario needs, bound under names of its own.
  static class CudaUses {
    [DllImport(Native.Lib, EntryPoint = "CSharp_Tamrel_new_VectorXu64__SWIG_1")]
    public static extern IntPtr NewVectorXu64(uint count);
    [DllImport(Native.Lib, EntryPoint = "CSharp_Tamrel_VectorXu64_SetAt")]
    public static extern void SetAt(IntPtr self, uint index, ulong value);
    [DllImport(Native.Lib, EntryPoint = "CSharp_Tamrel_delete_VectorXu64")]
    public static extern void DeleteVectorXu64(IntPtr self);
    [DllImport(Native.Lib, EntryPoint = "CSharp_Tamrel_new_DataType__SWIG_2")]
    public static extern IntPtr NewDataType(ulong id);
    [DllImport(Native.Lib, EntryPoint = "CSharp_Tamrel_delete_DataType")]
    public static extern void DeleteDataType(IntPtr self);
    [DllImport(Native.Lib, EntryPoint = "CSharp_Tamrel_ImageViewFactory_Allocate__SWIG_1")]
    public static extern IntPtr AllocateImage(IntPtr shape, IntPtr type);
    [DllImport(Native.Lib, EntryPoint = "CSharp_Tamrel_ImageView_ToString")]
    public static extern string ImageToString(IntPtr self);
    [DllImport(Native.Lib, EntryPoint = "CSharp_Tamrel_Versioning_CheckCompatibility__SWIG_0")]
    public static extern uint CheckCompatibility(IntPtr version);
    [DllImport(Native.Lib, EntryPoint = "CSharp_Tamrel_delete_ImageView")]
    public static extern void DeleteImage(IntPtr self);
  }

  // What the CUDA binding reported; its callbacks live as long as the process.
  static readonly List<Report> cudaReports = new List<Report>();
  static readonly List<Callbacks> cudaCallbacks = new List<Callbacks>();
  static int cudaStrings;

  static void RegisterCuda() {
    var c = new Callbacks(cudaReports, s => { cudaStrings++; return s; });
    cudaCallbacks.Add(c);
    Native.SWIGRegisterExceptionCallbacks_tamrel_cuda(c.General[0], c.General[1], c.General[2], c.General[3],
        c.General[4], c.General[5], c.General[6], c.General[7], c.General[8], c.General[9], c.General[10]);
    Native.SWIGRegisterExceptionArgumentCallbacks_tamrel_cuda(c.Argument[0], c.Argument[1], c.Argument[2]);
    Native.SWIGRegisterStringCallback_tamrel_cuda(c.String);
  }

  static void CudaReported(bool argument, int code, string message) {
    Check.True(cudaReports.Count == 1 && cudaReports[0].Argument == argument && cudaReports[0].Code == code &&
               cudaReports[0].Message == message && cudaReports[0].ParamName == null,
               "CUDA binding reported " + message + ", got [" + string.Join("; ", cudaReports) + "]");
    cudaReports.Clear();
    Check.NoReport();  // nothing reached the main binding's callbacks
  }

  static IntPtr CudaShape(ulong x, ulong y) {
    IntPtr shape = CudaUses.NewVectorXu64(2);
    CudaUses.SetAt(shape, 0, x);
    CudaUses.SetAt(shape, 1, y);
    return shape;
  }

  [Scenario]
  static void Cuda() {
    RegisterCuda();
    IntPtr type = CudaUses.NewDataType(0x10108);  // 8-bit unsigned

    // The whole device and one row more: no image, the message of the library.
    IntPtr tooLarge = CudaShape(16384, 16385);
    Check.Equal(IntPtr.Zero, Native.CSharp_Tamrel_Cuda_CudaImageFactory_AllocateCoalesced__SWIG_0(tooLarge, type),
                "image beyond the device");
    CudaReported(false, (int)Code.Application, "out of CUDA memory: 268451840 bytes asked, 268435456 free");
    CudaUses.DeleteVectorXu64(tooLarge);

    IntPtr shape = CudaShape(640, 480);
    IntPtr device = Native.CSharp_Tamrel_Cuda_CudaImageFactory_Allocate__SWIG_0(shape, type);
    Check.True(device != IntPtr.Zero, "device image made");
    Check.Equal(1u, Native.CSharp_Tamrel_Cuda_CudaExtensionProvider_IsCudaImage(device), "device image is CUDA");
    Check.True(CudaUses.ImageToString(device).StartsWith("ImageView([640, 480]"),
               "the main binding reads the device image");
    IntPtr same = Native.CSharp_Tamrel_Cuda_CudaImageFactory_AdaptToCuda(device);
    Check.True(same != IntPtr.Zero && same != device, "adapted in a handle of its own");

    IntPtr copy = Native.CSharp_Tamrel_Cuda_CudaImageFactory_CopyInCudaMemory(device);
    Check.Equal(1u, Native.CSharp_Tamrel_Cuda_CudaExtensionProvider_IsCudaImage(copy), "copy is CUDA");
    IntPtr host = CudaUses.AllocateImage(shape, type);
    Check.Equal(0u, Native.CSharp_Tamrel_Cuda_CudaExtensionProvider_IsCudaImage(host), "host image is not CUDA");
    IntPtr hostCopy = Native.CSharp_Tamrel_Cuda_CudaImageFactory_CopyInCudaMemory(host);
    Check.Equal(1u, Native.CSharp_Tamrel_Cuda_CudaExtensionProvider_IsCudaImage(hostCopy), "host image copied");
    Check.NoReport();
    Check.Equal(0, cudaReports.Count, "no CUDA report");

    Check.Equal(IntPtr.Zero, Native.CSharp_Tamrel_Cuda_CudaImageFactory_Allocate__SWIG_0(IntPtr.Zero, IntPtr.Zero),
                "allocate without a shape");
    CudaReported(true, (int)ArgCode.ArgumentNull, "tamrel::VectorXu64 const & is null");

    // And the main binding's reports reach its own callbacks only.
    Check.Equal(0u, CudaUses.CheckCompatibility(IntPtr.Zero), "compatibility of no version");
    Check.ReportedArgument(ArgCode.ArgumentNull, "tamrel::VersionInfo const & is null");
    Check.Equal(0, cudaReports.Count, "no CUDA report for the main binding's call");

    foreach (IntPtr image in new[] { device, same, copy, host, hostCopy }) CudaUses.DeleteImage(image);
    CudaUses.DeleteVectorXu64(shape);
    CudaUses.DeleteDataType(type);
    Check.Equal(0, cudaStrings, "strings made through the CUDA binding");
  }
}
