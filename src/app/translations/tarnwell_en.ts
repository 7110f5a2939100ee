<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Help</name>
    <message>
        <source>The user manual was not found. It is looked for here:
%1</source>
        <translation>The user manual was not found. It is looked for here:
%1</translation>
    </message>
    <message>
        <source>The user manual could not be opened: %1
Open it in a web browser.</source>
        <translation>The user manual could not be opened: %1
Open it in a web browser.</translation>
    </message>
</context>
<context>
    <name>tw::app::ItemCommands</name>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source> cannot be renamed: an item with this name already exists. Please choose another name.</source>
        <translation> cannot be renamed: an item with this name already exists. Please choose another name.</translation>
    </message>
</context>
<context>
    <name>tw::app::Language</name>
    <message>
        <source>%1 as a volume</source>
        <translation>%1 as a volume</translation>
    </message>
    <message>
        <source>memory</source>
        <translation>memory</translation>
    </message>
    <message>
        <source>start sector %1, %2</source>
        <translation>start sector %1, %2</translation>
    </message>
    <message>
        <source>lost drive at sector %1 of %2</source>
        <translation>lost drive at sector %1 of %2</translation>
    </message>
    <message>
        <source>partition %1 of %2</source>
        <translation>partition %1 of %2</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <translation>%1 on %2</translation>
    </message>
</context>
<context>
    <name>tw::app::TAboutDialog</name>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Version: 1.8 Beta 3</source>
        <translation>Version: 1.8 Beta 3</translation>
    </message>
    <message>
        <source>Please report bugs!</source>
        <translation>Please report bugs!</translation>
    </message>
    <message>
        <source>Undelete and data recovery tool</source>
        <translation>Undelete and data recovery tool</translation>
    </message>
    <message>
        <source>For updates visit:</source>
        <translation>For updates visit:</translation>
    </message>
    <message>
        <source>Thanks to the people who tested Tarnwell!</source>
        <translation>Thanks to the people who tested Tarnwell!</translation>
    </message>
    <message>
        <source>Copy link</source>
        <translation>Copy link</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>tw::app::TBrowser</name>
    <message>
        <source> - incomplete: sector %1 of %2 could not be read</source>
        <translation> - incomplete: sector %1 of %2 could not be read</translation>
    </message>
    <message>
        <source> - may be incomplete: its entries could not be followed to their end</source>
        <translation> - may be incomplete: its entries could not be followed to their end</translation>
    </message>
    <message>
        <source>verified: its type's structure checks out over the bytes that would be saved</source>
        <translation>verified: its type's structure checks out over the bytes that would be saved</translation>
    </message>
    <message>
        <source>likely: no check tells either way, and no cluster it is read from is taken by anything else</source>
        <translation>likely: no check tells either way, and no cluster it is read from is taken by anything else</translation>
    </message>
    <message>
        <source>partial: some clusters it is read from are taken by another file, or its bytes break its type's structure</source>
        <translation>partial: some clusters it is read from are taken by another file, or its bytes break its type's structure</translation>
    </message>
    <message>
        <source>overwritten: its first cluster is taken by a live file</source>
        <translation>overwritten: its first cluster is taken by a live file</translation>
    </message>
</context>
<context>
    <name>tw::app::TDialogSystemInfo</name>
    <message>
        <source>System Information</source>
        <translation>System Information</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>File system</source>
        <translation>File system</translation>
    </message>
    <message>
        <source>Total size</source>
        <translation>Total size</translation>
    </message>
    <message>
        <source>Free space</source>
        <translation>Free space</translation>
    </message>
    <message>
        <source>Variable</source>
        <translation>Variable</translation>
    </message>
    <message>
        <source>Hardware</source>
        <translation>Hardware</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>Software</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>Drives</translation>
    </message>
    <message>
        <source>Environment</source>
        <translation>Environment</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>tw::app::TDirSelectDialogWindow</name>
    <message>
        <source>选择目录</source>
        <translation>Choose a folder</translation>
    </message>
    <message>
        <source>目录</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>选择fat表</source>
        <translation>FAT to use</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>如果您恢复出来的文件有损坏，请联系我们，</source>
        <translation>If the files you recovered are damaged, contact us:</translation>
    </message>
    <message>
        <source> 网站 </source>
        <translation> web site </translation>
    </message>
    <message>
        <source>  在线客服 </source>
        <translation>  online support </translation>
    </message>
    <message>
        <source>  电话 </source>
        <translation>  phone </translation>
    </message>
    <message>
        <source>Write a report (report.csv, report.xml)</source>
        <translation>Write a report (report.csv, report.xml)</translation>
    </message>
    <message>
        <source>  (a new folder, made when you press OK)</source>
        <translation>  (a new folder, made when you press OK)</translation>
    </message>
    <message>
        <source>  (a file, not a folder)</source>
        <translation>  (a file, not a folder)</translation>
    </message>
    <message>
        <source>Cannot make the folder </source>
        <translation>Cannot make the folder </translation>
    </message>
    <message>
        <source>: it lies on the disk being recovered (</source>
        <translation>: it lies on the disk being recovered (</translation>
    </message>
    <message>
        <source>). Choose a folder on another disk.</source>
        <translation>). Choose a folder on another disk.</translation>
    </message>
    <message>
        <source> is a file, not a folder.</source>
        <translation> is a file, not a folder.</translation>
    </message>
    <message>
        <source>The folder </source>
        <translation>The folder </translation>
    </message>
    <message>
        <source> does not exist. Make it?</source>
        <translation> does not exist. Make it?</translation>
    </message>
</context>
<context>
    <name>tw::app::TDriveDlg</name>
    <message>
        <source>No disk could be read. Run Tarnwell with permission to read disks (for example as root or as a member of the "disk" group), or open an image file with "</source>
        <translation>No disk could be read. Run Tarnwell with permission to read disks (for example as root or as a member of the "disk" group), or open an image file with "</translation>
    </message>
    <message>
        <source>打开镜像文件...</source>
        <translation>Open image file...</translation>
    </message>
    <message>
        <source> Not readable: </source>
        <translation> Not readable: </translation>
    </message>
    <message>
        <source>选择磁盘</source>
        <translation>Choose a drive</translation>
    </message>
    <message>
        <source>逻辑磁盘</source>
        <translation>Logical drives</translation>
    </message>
    <message>
        <source>物理磁盘</source>
        <translation>Physical disks</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>搜索逻辑分区</source>
        <translation>Search for lost drives</translation>
    </message>
    <message>
        <source>刷新列表</source>
        <translation>Refresh list</translation>
    </message>
    <message>
        <source>使用FAT:</source>
        <translation>Use FAT:</translation>
    </message>
    <message>
        <source>跳过坏扇区</source>
        <translation>Skip bad sectors</translation>
    </message>
    <message>
        <source>如果无法识别您的分区，请与我们联系：</source>
        <translation>If your partition is not recognised, contact us:</translation>
    </message>
    <message>
        <source> 网站 </source>
        <translation> web site </translation>
    </message>
    <message>
        <source>  在线客服 </source>
        <translation>  online support </translation>
    </message>
    <message>
        <source>  电话 </source>
        <translation>  phone </translation>
    </message>
    <message>
        <source>no</source>
        <translation>no</translation>
    </message>
    <message>
        <source>打开镜像文件</source>
        <translation>Open image file</translation>
    </message>
    <message>
        <source>Rescan for drives</source>
        <translation>Rescan for drives</translation>
    </message>
    <message>
        <source>This will  also clear all 'lost drives' that have been found from the list!<byte value="xd" />
Are you sure to proceed? </source>
        <translation>This will  also clear all 'lost drives' that have been found from the list!<byte value="xd" />
Are you sure to proceed? </translation>
    </message>
    <message>
        <source>Disk images (*.img *.ima *.vfd *.bin *.raw *.dd *.iso);;All files (*)</source>
        <translation>Disk images (*.img *.ima *.vfd *.bin *.raw *.dd *.iso);;All files (*)</translation>
    </message>
</context>
<context>
    <name>tw::app::TDriveInfoDialog</name>
    <message>
        <source>Drive Info</source>
        <translation>Drive Info</translation>
    </message>
    <message>
        <source>Drive:</source>
        <translation>Drive:</translation>
    </message>
    <message>
        <source>Physical cylinders:</source>
        <translation>Physical cylinders:</translation>
    </message>
    <message>
        <source>Physical heads:</source>
        <translation>Physical heads:</translation>
    </message>
    <message>
        <source>Physical sectors per track:</source>
        <translation>Physical sectors per track:</translation>
    </message>
    <message>
        <source>Physical sectors:</source>
        <translation>Physical sectors:</translation>
    </message>
    <message>
        <source>Bytes in a sector:</source>
        <translation>Bytes in a sector:</translation>
    </message>
</context>
<context>
    <name>tw::app::TFATSelectDialog</name>
    <message>
        <source>Select FAT</source>
        <translation>Select FAT</translation>
    </message>
    <message>
        <source>The data to be read is determined via corresponding clusters from:</source>
        <translation>The data to be read is determined via corresponding clusters from:</translation>
    </message>
    <message>
        <source>Note: Select 'no FAT' if data has been deleted or drive has been quick-formatted!</source>
        <translation>Note: Select 'no FAT' if data has been deleted or drive has been quick-formatted!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>tw::app::TFindDialogWindow</name>
    <message>
        <source>  —  in </source>
        <translation>  —  in </translation>
    </message>
    <message>
        <source>搜索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>可以使用类似*.txt这样搜索所有txt文件</source>
        <translation>Wildcards work: *.txt finds every .txt file</translation>
    </message>
    <message>
        <source>&amp;开始</source>
        <translation>&amp;Start</translation>
    </message>
    <message>
        <source>结束</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>名字</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>扫描</source>
        <translation>Scanning</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>发现</source>
        <translation>Found</translation>
    </message>
</context>
<context>
    <name>tw::app::TItemPropertiesDialog</name>
    <message>
        <source>Item properties</source>
        <translation>Item properties</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Cluster:</source>
        <translation>Cluster:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Size:</translation>
    </message>
    <message>
        <source>Grade:</source>
        <translation>Grade:</translation>
    </message>
</context>
<context>
    <name>tw::app::TMainForm</name>
    <message>
        <source>An exception has occured while starting application:
</source>
        <translation>An exception has occured while starting application:
</translation>
    </message>
    <message>
        <source>&amp;Object</source>
        <translation>&amp;Object</translation>
    </message>
    <message>
        <source>&amp;Drive...</source>
        <translation>&amp;Drive...</translation>
    </message>
    <message>
        <source>Select a logical drive to access</source>
        <translation>Select a logical drive to access</translation>
    </message>
    <message>
        <source>&amp;Rename...</source>
        <translation>&amp;Rename...</translation>
    </message>
    <message>
        <source>&amp;Properties...</source>
        <translation>&amp;Properties...</translation>
    </message>
    <message>
        <source>Rename selected file or folder</source>
        <translation>Rename selected file or folder</translation>
    </message>
    <message>
        <source>Display items as large icons</source>
        <translation>Display items as large icons</translation>
    </message>
    <message>
        <source>Display items as small icons</source>
        <translation>Display items as small icons</translation>
    </message>
    <message>
        <source>Display items as list</source>
        <translation>Display items as list</translation>
    </message>
    <message>
        <source>Display items as detailed report</source>
        <translation>Display items as detailed report</translation>
    </message>
    <message>
        <source>List help topics</source>
        <translation>List help topics</translation>
    </message>
    <message>
        <source>Set properties of selected file or folder</source>
        <translation>Set properties of selected file or folder</translation>
    </message>
    <message>
        <source>&amp;View as...</source>
        <translation>&amp;View as...</translation>
    </message>
    <message>
        <source>&amp;hex dump...</source>
        <translation>&amp;hex dump...</translation>
    </message>
    <message>
        <source>View file as hex dump</source>
        <translation>View file as hex dump</translation>
    </message>
    <message>
        <source>&amp;text...</source>
        <translation>&amp;text...</translation>
    </message>
    <message>
        <source>View file as text</source>
        <translation>View file as text</translation>
    </message>
    <message>
        <source>&amp;Save to...</source>
        <translation>&amp;Save to...</translation>
    </message>
    <message>
        <source>Save selected files and folders</source>
        <translation>Save selected files and folders</translation>
    </message>
    <message>
        <source>&amp;Find...</source>
        <translation>&amp;Find...</translation>
    </message>
    <message>
        <source>Search for specific files and directories in the deleted, lost and root folders</source>
        <translation>Search for specific files and directories in the deleted, lost and root folders</translation>
    </message>
    <message>
        <source>&amp;Options...</source>
        <translation>&amp;Options...</translation>
    </message>
    <message>
        <source>Set program options</source>
        <translation>Set program options</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Quit the application</source>
        <translation>Quit the application</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>Select &amp;all</source>
        <translation>Select &amp;all</translation>
    </message>
    <message>
        <source>Select all items</source>
        <translation>Select all items</translation>
    </message>
    <message>
        <source>&amp;Invert selection</source>
        <translation>&amp;Invert selection</translation>
    </message>
    <message>
        <source>Invert the selected items</source>
        <translation>Invert the selected items</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation>&amp;Toolbar</translation>
    </message>
    <message>
        <source>Toggle the display of the toolbar</source>
        <translation>Toggle the display of the toolbar</translation>
    </message>
    <message>
        <source>Stat&amp;us bar</source>
        <translation>Stat&amp;us bar</translation>
    </message>
    <message>
        <source>Toggle the display of the status bar</source>
        <translation>Toggle the display of the status bar</translation>
    </message>
    <message>
        <source>&amp;Large Icons</source>
        <translation>&amp;Large Icons</translation>
    </message>
    <message>
        <source>&amp;Small Icons</source>
        <translation>&amp;Small Icons</translation>
    </message>
    <message>
        <source>L&amp;ist</source>
        <translation>L&amp;ist</translation>
    </message>
    <message>
        <source>&amp;Details</source>
        <translation>&amp;Details</translation>
    </message>
    <message>
        <source>by &amp;name</source>
        <translation>by &amp;name</translation>
    </message>
    <message>
        <source>by &amp;date</source>
        <translation>by &amp;date</translation>
    </message>
    <message>
        <source>by &amp;size</source>
        <translation>by &amp;size</translation>
    </message>
    <message>
        <source>by &amp;type</source>
        <translation>by &amp;type</translation>
    </message>
    <message>
        <source>&amp;descending order</source>
        <translation>&amp;descending order</translation>
    </message>
    <message>
        <source>&amp;ascending order</source>
        <translation>&amp;ascending order</translation>
    </message>
    <message>
        <source>&amp;Drive info...</source>
        <translation>&amp;Drive info...</translation>
    </message>
    <message>
        <source>Show physical drive information</source>
        <translation>Show physical drive information</translation>
    </message>
    <message>
        <source>&amp;Info</source>
        <translation>&amp;Info</translation>
    </message>
    <message>
        <source>&amp;System info...</source>
        <translation>&amp;System info...</translation>
    </message>
    <message>
        <source>Show system information</source>
        <translation>Show system information</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>&amp;Find lost data...</source>
        <translation>&amp;Find lost data...</translation>
    </message>
    <message>
        <source>Find lost data on selected drive</source>
        <translation>Find lost data on selected drive</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Help topics</source>
        <translation>&amp;Help topics</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>&amp;About...</translation>
    </message>
    <message>
        <source>Arrange &amp;items</source>
        <translation>Arrange &amp;items</translation>
    </message>
    <message>
        <source>S&amp;kin</source>
        <translation>S&amp;kin</translation>
    </message>
    <message>
        <source>Draw the window in this colour scheme</source>
        <translation>Draw the window in this colour scheme</translation>
    </message>
    <message>
        <source>&amp;System colours</source>
        <translation>&amp;System colours</translation>
    </message>
    <message>
        <source>打开磁盘</source>
        <translation>Open drive</translation>
    </message>
    <message>
        <source>恢复数据</source>
        <translation>Recover data</translation>
    </message>
    <message>
        <source>搜索数据</source>
        <translation>Search data</translation>
    </message>
    <message>
        <source>Search for specific files and directories</source>
        <translation>Search for specific files and directories</translation>
    </message>
    <message>
        <source>深度恢复</source>
        <translation>Deep recovery</translation>
    </message>
    <message>
        <source>直接qq对话</source>
        <translation>Chat on QQ</translation>
    </message>
    <message>
        <source>qq</source>
        <translation>qq</translation>
    </message>
    <message>
        <source>联系我们</source>
        <translation>Contact us</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Go to parent directory</source>
        <translation>Go to parent directory</translation>
    </message>
    <message>
        <source>Icon view</source>
        <translation>Icon view</translation>
    </message>
    <message>
        <source>Small icon view</source>
        <translation>Small icon view</translation>
    </message>
    <message>
        <source>Details view</source>
        <translation>Details view</translation>
    </message>
    <message>
        <source>提交您的问题，工程师5分钟与您联系</source>
        <translation>Send us your question: an engineer contacts you within 5 minutes</translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>Error: </translation>
    </message>
    <message>
        <source>&amp;Save  to...</source>
        <translation>&amp;Save  to...</translation>
    </message>
    <message>
        <source>View as &amp;hex dump...</source>
        <translation>View as &amp;hex dump...</translation>
    </message>
    <message>
        <source>View as &amp;text...</source>
        <translation>View as &amp;text...</translation>
    </message>
    <message>
        <source>Memory usage: %1 Bytes</source>
        <translation>Memory usage: %1 Bytes</translation>
    </message>
    <message>
        <source>%1 ends at sector %2, past the end of %3 (%4 sectors): the disk is shorter than its partition table says</source>
        <translation>%1 ends at sector %2, past the end of %3 (%4 sectors): the disk is shorter than its partition table says</translation>
    </message>
    <message>
        <source> (and %1 more drives past the end of their disks)</source>
        <translation> (and %1 more drives past the end of their disks)</translation>
    </message>
    <message>
        <source>Lost-drive search of %1 stopped: the list holds what was found so far</source>
        <translation>Lost-drive search of %1 stopped: the list holds what was found so far</translation>
    </message>
    <message>
        <source>Lost-drive search of %1: no lost drive found</source>
        <translation>Lost-drive search of %1: no lost drive found</translation>
    </message>
    <message>
        <source>Lost-drive search of %1: lost drives found: %2</source>
        <translation>Lost-drive search of %1: lost drives found: %2</translation>
    </message>
    <message>
        <source>The boot sector of this drive could not be read, so it cannot be opened.</source>
        <translation>The boot sector of this drive could not be read, so it cannot be opened.</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Folders</translation>
    </message>
    <message>
        <source>%1 on %2: choose a folder</source>
        <translation>%1 on %2: choose a folder</translation>
    </message>
    <message>
        <source>These images cannot be opened:</source>
        <translation>These images cannot be opened:</translation>
    </message>
    <message>
        <source>%1 on %2 (%3) - %4</source>
        <translation>%1 on %2 (%3) - %4</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
    <message>
        <source>Content of '%1'</source>
        <translation>Content of '%1'</translation>
    </message>
    <message>
        <source>%1 Object(s)</source>
        <translation>%1 Object(s)</translation>
    </message>
    <message>
        <source>%1 Object(s) selected</source>
        <translation>%1 Object(s) selected</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source> (and %1 more)</source>
        <translation> (and %1 more)</translation>
    </message>
    <message>
        <source>Saved %1 (%2) to %3.</source>
        <translation>Saved %1 (%2) to %3.</translation>
    </message>
    <message>
        <source>file</source>
        <translation>file</translation>
    </message>
    <message>
        <source>files</source>
        <translation>files</translation>
    </message>
    <message>
        <source>file was</source>
        <translation>file was</translation>
    </message>
    <message>
        <source>files were</source>
        <translation>files were</translation>
    </message>
    <message>
        <source> saved only as far as the volume holds it.</source>
        <translation> saved only as far as the volume holds it.</translation>
    </message>
    <message>
        <source>file holds</source>
        <translation>file holds</translation>
    </message>
    <message>
        <source>files hold</source>
        <translation>files hold</translation>
    </message>
    <message>
        <source> zeros where sectors could not be read.</source>
        <translation> zeros where sectors could not be read.</translation>
    </message>
    <message>
        <source>item was</source>
        <translation>item was</translation>
    </message>
    <message>
        <source>items were</source>
        <translation>items were</translation>
    </message>
    <message>
        <source> not saved.</source>
        <translation> not saved.</translation>
    </message>
    <message>
        <source>Saving was stopped before the end.</source>
        <translation>Saving was stopped before the end.</translation>
    </message>
    <message>
        <source>Nothing was saved to </source>
        <translation>Nothing was saved to </translation>
    </message>
    <message>
        <source>: </source>
        <translation>: </translation>
    </message>
    <message>
        <source>saving was stopped.</source>
        <translation>saving was stopped.</translation>
    </message>
    <message>
        <source>the files already there were kept.</source>
        <translation>the files already there were kept.</translation>
    </message>
    <message>
        <source>the selection holds no files.</source>
        <translation>the selection holds no files.</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>Nothing saved</source>
        <translation>Nothing saved</translation>
    </message>
    <message>
        <source>Lost-data search stopped: the list holds what was found so far</source>
        <translation>Lost-data search stopped: the list holds what was found so far</translation>
    </message>
    <message>
        <source>Lost-data search of clusters %1 to %2: nothing found</source>
        <translation>Lost-data search of clusters %1 to %2: nothing found</translation>
    </message>
    <message>
        <source>Lost-data search: %1 items found in Lost</source>
        <translation>Lost-data search: %1 items found in Lost</translation>
    </message>
    <message>
        <source>Search stopped: the list holds what was found so far</source>
        <translation>Search stopped: the list holds what was found so far</translation>
    </message>
    <message>
        <source>Search: %1 found</source>
        <translation>Search: %1 found</translation>
    </message>
    <message>
        <source>Nothing found: no file or folder in Deleted, Lost or Root matches "</source>
        <translation>Nothing found: no file or folder in Deleted, Lost or Root matches "</translation>
    </message>
    <message>
        <source>no FAT (consecutive)</source>
        <translation>no FAT (consecutive)</translation>
    </message>
    <message>
        <source>FAT %1</source>
        <translation>FAT %1</translation>
    </message>
    <message>
        <source>Press F1 for help</source>
        <translation>Press F1 for help</translation>
    </message>
</context>
<context>
    <name>tw::app::TOptionsDialog</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>File list</source>
        <translation>File list</translation>
    </message>
    <message>
        <source>S&amp;elect...</source>
        <translation>S&amp;elect...</translation>
    </message>
    <message>
        <source>Font:</source>
        <translation>Font:</translation>
    </message>
    <message>
        <source>Sample:</source>
        <translation>Sample:</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>Deleted character</source>
        <translation>Deleted character</translation>
    </message>
    <message>
        <source>1 Byte (Ansi):</source>
        <translation>1 Byte (Ansi):</translation>
    </message>
    <message>
        <source>2 Byte (multi-byte):</source>
        <translation>2 Byte (multi-byte):</translation>
    </message>
    <message>
        <source>Lost files</source>
        <translation>Lost files</translation>
    </message>
    <message>
        <source>Find lost files</source>
        <translation>Find lost files</translation>
    </message>
    <message>
        <source>(files not referenced from a directory)</source>
        <translation>(files not referenced from a directory)</translation>
    </message>
    <message>
        <source>Default file size:</source>
        <translation>Default file size:</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>Physical drives (Win9x)</source>
        <translation>Physical drives (Win9x)</translation>
    </message>
    <message>
        <source>Use BIOS services (INT13)</source>
        <translation>Use BIOS services (INT13)</translation>
    </message>
    <message>
        <source>Use BIOS services (INT13 Extensions)</source>
        <translation>Use BIOS services (INT13 Extensions)</translation>
    </message>
    <message>
        <source>Logical drives (Win9x)</source>
        <translation>Logical drives (Win9x)</translation>
    </message>
    <message>
        <source>Use Windows 'absolute read' services (INT25) </source>
        <translation>Use Windows 'absolute read' services (INT25) </translation>
    </message>
    <message>
        <source>Enable read-ahead caching</source>
        <translation>Enable read-ahead caching</translation>
    </message>
    <message>
        <source>Enable Windows serious error messages</source>
        <translation>Enable Windows serious error messages</translation>
    </message>
    <message>
        <source>Drive access</source>
        <translation>Drive access</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>If you save the options any lost or deleted data<byte value="xd" />on the system drive may be overwritten!<byte value="xd" /><byte value="xd" />Are you sure to proceed?</source>
        <translation>If you save the options any lost or deleted data<byte value="xd" />on the system drive may be overwritten!<byte value="xd" /><byte value="xd" />Are you sure to proceed?</translation>
    </message>
</context>
<context>
    <name>tw::app::TPreviewDrvDialog</name>
    <message>
        <source>Preview logical drive</source>
        <translation>Preview logical drive</translation>
    </message>
    <message>
        <source>Physical sector:</source>
        <translation>Physical sector:</translation>
    </message>
    <message>
        <source>Total sectors:</source>
        <translation>Total sectors:</translation>
    </message>
    <message>
        <source>Sectors per cluster:</source>
        <translation>Sectors per cluster:</translation>
    </message>
    <message>
        <source>FAT type detected:</source>
        <translation>FAT type detected:</translation>
    </message>
    <message>
        <source>OEM name:</source>
        <translation>OEM name:</translation>
    </message>
    <message>
        <source>Volume label:</source>
        <translation>Volume label:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Root directory (unsorted):</source>
        <translation>Root directory (unsorted):</translation>
    </message>
</context>
<context>
    <name>tw::app::TWelcomeDialog</name>
    <message>
        <source>选择恢复模式</source>
        <translation>Choose a recovery mode</translation>
    </message>
    <message>
        <source>如果您恢复出来的文件有损坏，请联系我们，网站：</source>
        <translation>If the files you recovered are damaged, contact us. Web site: </translation>
    </message>
    <message>
        <source>，qq:</source>
        <translation>, QQ: </translation>
    </message>
    <message>
        <source>直接联系qq</source>
        <translation>Chat on QQ</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>恢复删除的数据</source>
        <translation>Recover deleted data</translation>
    </message>
    <message>
        <source>恢复丢失的数据，快速格式化，或者系统崩溃导致的数据丢失！</source>
        <translation>Recover data lost to a quick format, a system crash or other causes!</translation>
    </message>
    <message>
        <source>寻找丢失的分区</source>
        <translation>Find lost partitions</translation>
    </message>
</context>
<context>
    <name>tw::core</name>
    <message>
        <source>Root</source>
        <translation>Root</translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation>Deleted</translation>
    </message>
    <message>
        <source>Lost</source>
        <translation>Lost</translation>
    </message>
    <message>
        <source>Searched</source>
        <translation>Searched</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Date modified</source>
        <translation>Date modified</translation>
    </message>
    <message>
        <source>Cluster</source>
        <translation>Cluster</translation>
    </message>
    <message>
        <source>Condition</source>
        <translation>Condition</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>good</source>
        <translation>good</translation>
    </message>
    <message>
        <source>verified</source>
        <translation>verified</translation>
    </message>
    <message>
        <source>likely</source>
        <translation>likely</translation>
    </message>
    <message>
        <source>partial</source>
        <translation>partial</translation>
    </message>
    <message>
        <source>overwritten</source>
        <translation>overwritten</translation>
    </message>
    <message>
        <source>poor</source>
        <translation>poor</translation>
    </message>
    <message>
        <source>File Folder</source>
        <translation>File Folder</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>%1 File</source>
        <translation>%1 File</translation>
    </message>
    <message>
        <source>NONAME</source>
        <translation>NONAME</translation>
    </message>
    <message>
        <source>  (GUID partition table)</source>
        <translation>  (GUID partition table)</translation>
    </message>
    <message>
        <source>Scanning devices</source>
        <translation>Scanning devices</translation>
    </message>
    <message>
        <source>Scanning drives</source>
        <translation>Scanning drives</translation>
    </message>
    <message>
        <source>Please wait...</source>
        <translation>Please wait...</translation>
    </message>
    <message>
        <source>Find lost data - Please wait...</source>
        <translation>Find lost data - Please wait...</translation>
    </message>
    <message>
        <source>Checking deleted files</source>
        <translation>Checking deleted files</translation>
    </message>
    <message>
        <source>Preparing for saving...</source>
        <translation>Preparing for saving...</translation>
    </message>
    <message>
        <source>Saving files...</source>
        <translation>Saving files...</translation>
    </message>
    <message>
        <source>Scanning cluster %1</source>
        <translation>Scanning cluster %1</translation>
    </message>
    <message>
        <source>Scanning sector %1</source>
        <translation>Scanning sector %1</translation>
    </message>
    <message>
        <source>Physical sector %1</source>
        <translation>Physical sector %1</translation>
    </message>
    <message>
        <source>Lost directories found: %1</source>
        <translation>Lost directories found: %1</translation>
    </message>
    <message>
        <source>Lost files found: %1</source>
        <translation>Lost files found: %1</translation>
    </message>
    <message>
        <source>Lost drives found: %1</source>
        <translation>Lost drives found: %1</translation>
    </message>
    <message>
        <source>File: %1</source>
        <translation>File: %1</translation>
    </message>
    <message>
        <source>On device: %1</source>
        <translation>On device: %1</translation>
    </message>
    <message>
        <source>Time left: %1</source>
        <translation>Time left: %1</translation>
    </message>
    <message>
        <source>Speed: %1</source>
        <translation>Speed: %1</translation>
    </message>
</context>
<context>
    <name>tw::ui::Skins</name>
    <message>
        <source>Acryl (internal)</source>
        <translation>Acryl (internal)</translation>
    </message>
    <message>
        <source>Beijing (internal)</source>
        <translation>Beijing (internal)</translation>
    </message>
    <message>
        <source>BlueGauze (internal)</source>
        <translation>BlueGauze (internal)</translation>
    </message>
    <message>
        <source>BlueIce (internal)</source>
        <translation>BlueIce (internal)</translation>
    </message>
    <message>
        <source>Desert (internal)</source>
        <translation>Desert (internal)</translation>
    </message>
    <message>
        <source>Golden (internal)</source>
        <translation>Golden (internal)</translation>
    </message>
    <message>
        <source>MacOS (internal)</source>
        <translation>MacOS (internal)</translation>
    </message>
    <message>
        <source>Office12Style (internal)</source>
        <translation>Office12Style (internal)</translation>
    </message>
    <message>
        <source>WMP11 (internal)</source>
        <translation>WMP11 (internal)</translation>
    </message>
    <message>
        <source>Office2007 Black (internal)</source>
        <translation>Office2007 Black (internal)</translation>
    </message>
</context>
<context>
    <name>tw::ui::TClusterDialogWindow</name>
    <message>
        <source>Select cluster range</source>
        <translation>Select cluster range</translation>
    </message>
</context>
<context>
    <name>tw::ui::TClusterMapView</name>
    <message>
        <source>Green: read for the file. Orange: read, but another file claims it too. Red: passed over, another file's. Grey: passed over, free.</source>
        <translation>Green: read for the file. Orange: read, but another file claims it too. Red: passed over, another file's. Grey: passed over, free.</translation>
    </message>
    <message>
        <source>Clusters from %1: %2 read</source>
        <translation>Clusters from %1: %2 read</translation>
    </message>
    <message>
        <source>, %1 also claimed by another file</source>
        <translation>, %1 also claimed by another file</translation>
    </message>
    <message>
        <source>, %1 passed over (another file's)</source>
        <translation>, %1 passed over (another file's)</translation>
    </message>
    <message>
        <source>, %1 passed over (free)</source>
        <translation>, %1 passed over (free)</translation>
    </message>
    <message>
        <source>, and more</source>
        <translation>, and more</translation>
    </message>
</context>
<context>
    <name>tw::ui::TDiskBar</name>
    <message>
        <source>%1: sectors %2 to %3</source>
        <translation>%1: sectors %2 to %3</translation>
    </message>
</context>
<context>
    <name>tw::ui::TRangeDialogBase</name>
    <message>
        <source>Size to scan:</source>
        <translation>Size to scan:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>tw::ui::TSectorDialog</name>
    <message>
        <source>Select sector range</source>
        <translation>Select sector range</translation>
    </message>
</context>
<context>
    <name>tw::ui::TStatusDialogWindow</name>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>tw::ui::TViewerDialog</name>
    <message>
        <source>View</source>
        <translation>View</translation>
    </message>
    <message>
        <source>View as hex: </source>
        <translation>View as hex: </translation>
    </message>
    <message>
        <source>View as text: </source>
        <translation>View as text: </translation>
    </message>
    <message>
        <source>[truncated]</source>
        <translation>[truncated]</translation>
    </message>
</context>
</TS>
